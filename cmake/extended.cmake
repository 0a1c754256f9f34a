# The 80-bit extended arithmetic of the conversions: the x87 long double
# where the compiler has it, or the software type (src/number/soft_extended.*)
# with the same results everywhere else.
#
#   VEKTOR_EXTENDED=auto      x87 where long double is the x87 format, else software
#   VEKTOR_EXTENDED=x87       the x87 long double; an error where there is none
#   VEKTOR_EXTENDED=software  the software type, also on x86
#
# The one place that decides: sets VEKTOR_EXTENDED_IS_SOFTWARE and
# VEKTOR_HAVE_X87, which the code gets as compile definitions, each 0 or 1
# for #if (-Wundef catches a name never defined); src/number/x87.h only
# asserts that the compiler agrees.
set(VEKTOR_EXTENDED auto CACHE STRING "Extended arithmetic: auto, x87 or software")
set_property(CACHE VEKTOR_EXTENDED PROPERTY STRINGS auto x87 software)

include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#if !(defined(__i386__) || defined(__x86_64__)) || __LDBL_MANT_DIG__ != 64 || __LDBL_MAX_EXP__ != 16384
#error no x87 extended long double
#endif
int main() { return 0; }
" VEKTOR_HAVE_X87)

if(NOT VEKTOR_EXTENDED MATCHES "^(auto|x87|software)$")
  message(FATAL_ERROR "VEKTOR_EXTENDED must be auto, x87 or software, not '${VEKTOR_EXTENDED}'.")
elseif(VEKTOR_EXTENDED STREQUAL "x87" AND NOT VEKTOR_HAVE_X87)
  message(FATAL_ERROR "VEKTOR_EXTENDED=x87 needs long double to be the x87 80-bit extended format "
    "(64-bit significand), as on x86 and x86-64 with GCC or Clang; this compiler's long double is "
    "different.  Configure with -DVEKTOR_EXTENDED=software (or auto).")
endif()
set(VEKTOR_EXTENDED_IS_SOFTWARE OFF)
if(VEKTOR_EXTENDED STREQUAL "software" OR (VEKTOR_EXTENDED STREQUAL "auto" AND NOT VEKTOR_HAVE_X87))
  set(VEKTOR_EXTENDED_IS_SOFTWARE ON)
endif()
message(STATUS "vektor: extended arithmetic in software: ${VEKTOR_EXTENDED_IS_SOFTWARE}")
