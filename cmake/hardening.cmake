# The hardening that Debian's default build flags give its own packages,
# applied to the Linux executable vektor (not to the tests and benchmarks
# that link the same code):
#
#   -fstack-protector-strong     a canary in every function with a local array
#                                or an address taken of a local, where the
#                                compiler has one (not for alpha, nor for
#                                PA-RISC, whose stack grows upward: GCC only
#                                warns there)
#   -D_FORTIFY_SOURCE=3          the C library's checked calls where a size is
#                                known, also at run time (optimised builds only:
#                                the checks need it; at level 2 no call of the
#                                program is checked)
#   -fcf-protection              branch-target markers (x86 and x86-64 only)
#   -Wl,-z,relro,-z,now          relocations done at start, then read-only
#   -static-pie                  a static executable the kernel places at a
#                                random address, where the toolchain can make
#                                one; plain -static where it cannot
#
#   VEKTOR_HARDEN=ON (default)   as above
#   VEKTOR_HARDEN=OFF            the plain static executable of before
#
# Sets VEKTOR_STATIC_PIE to whether vektor is a static PIE.  .ci/hardening.sh
# reads a built executable and fails where one of these is missing.
option(VEKTOR_HARDEN "Build the Linux vektor as Debian builds its packages: static PIE, stack protector, fortified calls, RELRO and immediate binding" ON)

set(VEKTOR_STATIC_PIE OFF)
set(vektor_harden_compile "")
set(vektor_harden_link "")
if(VEKTOR_HARDEN AND NOT WIN32 AND NOT VEKTOR_SANITIZE)
  include(CheckCXXCompilerFlag)
  include(CheckCXXSourceCompiles)
  # A compiler without a stack protector for its machine accepts the flag
  # with a warning, which -Werror turns into the refusal looked for.
  set(CMAKE_REQUIRED_FLAGS -Werror)
  check_cxx_compiler_flag(-fstack-protector-strong VEKTOR_HAVE_STACK_PROTECTOR)
  unset(CMAKE_REQUIRED_FLAGS)
  if(VEKTOR_HAVE_STACK_PROTECTOR)
    list(APPEND vektor_harden_compile -fstack-protector-strong)
  else()
    message(STATUS "vektor: no stack protector (this compiler has none for its machine)")
  endif()
  list(APPEND vektor_harden_compile $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3>)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
    check_cxx_compiler_flag(-fcf-protection VEKTOR_HAVE_CF_PROTECTION)
    if(VEKTOR_HAVE_CF_PROTECTION)
      list(APPEND vektor_harden_compile -fcf-protection)
    endif()
  endif()
  list(APPEND vektor_harden_link -Wl,-z,relro,-z,now)

  if(VEKTOR_STATIC)
    # A static PIE needs the C library's self-relocating start files
    # (rcrt1.o); a toolchain without them fails this link.  A toolchain may
    # also accept -static-pie and link something else (alpha's gives a
    # dynamically linked executable at fixed addresses): the linked program
    # is read, and counts only as a position-independent executable (type
    # DYN) without a program interpreter.
    if(NOT DEFINED VEKTOR_HAVE_STATIC_PIE)
      set(probe_dir ${CMAKE_BINARY_DIR}/CMakeFiles/static-pie-probe)
      file(WRITE ${probe_dir}/probe.cpp "#include <cstdio>\nint main() { return std::puts(\"\") < 0; }\n")
      try_compile(linked ${probe_dir}/build SOURCES ${probe_dir}/probe.cpp
        COMPILE_DEFINITIONS -fPIE LINK_OPTIONS -static-pie
        COPY_FILE ${probe_dir}/probe OUTPUT_VARIABLE probe_log)
      set(static_pie OFF)
      if(linked AND CMAKE_READELF)
        execute_process(COMMAND ${CMAKE_READELF} -hlW ${probe_dir}/probe
          OUTPUT_VARIABLE probe_elf ERROR_QUIET RESULT_VARIABLE probe_read)
        if(probe_read EQUAL 0 AND probe_elf MATCHES "Type: +DYN" AND NOT probe_elf MATCHES " INTERP ")
          set(static_pie ON)
        else()
          message(STATUS "vektor: this toolchain accepts -static-pie, but the program it links is not a static PIE")
        endif()
      elseif(linked)
        set(static_pie ON)
      endif()
      set(VEKTOR_HAVE_STATIC_PIE ${static_pie} CACHE INTERNAL "Whether the toolchain links a static PIE")
    endif()
    if(VEKTOR_HAVE_STATIC_PIE)
      set(VEKTOR_STATIC_PIE ON)
      list(APPEND vektor_harden_link -static-pie)
      message(STATUS "vektor: hardened static PIE")
    else()
      message(STATUS "vektor: hardened, static but not a PIE (this toolchain cannot link a static PIE)")
    endif()
  else()
    list(APPEND vektor_harden_link -pie)
    message(STATUS "vektor: hardened PIE, dynamically linked")
  endif()
endif()

# vektor_harden(TARGET...): the compile flags on each target, position-
# independent code for an executable (-fPIE), and for the executable the
# link flags.  The static libraries go into executables only, never into a
# shared object, so they are compiled -fPIE as well, not -fPIC: code for a
# shared object reaches a thread-local variable through a call of
# __tls_get_addr as far as the compiler knows (the linker makes it an
# offset from the thread pointer, but the call has already cost the caller
# a stack frame), where code for an executable reads it in one instruction.
function(vektor_harden)
  if(NOT vektor_harden_link)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE ${vektor_harden_compile} -fPIE)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE ${vektor_harden_link})
    endif()
  endforeach()
endfunction()
