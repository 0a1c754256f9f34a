# The conversions run in the x87 80-bit extended format; refuse to configure
# on a host whose long double is anything else.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64, \"\");
static_assert(std::numeric_limits<long double>::max_exponent == 16384, \"\");
int main() { return 0; }
" VEKTOR_HAVE_X87_EXTENDED)
if(NOT VEKTOR_HAVE_X87_EXTENDED)
  message(FATAL_ERROR
    "vektor needs long double to be the x87 80-bit extended format "
    "(64-bit significand), as on x86 and x86-64 with GCC or Clang; "
    "this compiler's long double is different.")
endif()
