# The hardening that Debian's default build flags give its own packages, for
# the Linux executable vektor (not the tests and benchmarks that link the
# same code), each flag where the compiler has it; VEKTOR_HARDEN=OFF builds
# the plain static executable.  The test hardening (cmake/checks.cmake) reads
# the built vektor and the cross-reference table of its link,
# VEKTOR_LINK_MAP, and fails where one of these is missing.
option(VEKTOR_HARDEN "Build the Linux vektor as Debian builds its packages: static PIE, stack protector, fortified calls, RELRO and immediate binding" ON)

set(VEKTOR_STATIC_PIE OFF)
if(NOT CMAKE_CROSSCOMPILING)
  set(VEKTOR_MACHINE default)
endif()
string(REGEX MATCH "^(x86_64|i[3-6]86)$" vektor_x86 "${CMAKE_SYSTEM_PROCESSOR}")
# It has nothing to give a WebAssembly module: no stack protector links
# (Emscripten has no __stack_chk_guard), its C library has no fortified
# calls, and there is no ELF image to mark.
if(VEKTOR_HARDEN AND NOT WIN32 AND NOT EMSCRIPTEN AND NOT VEKTOR_SANITIZE)
  include(CheckCXXCompilerFlag)
  # GCC has no stack protector for PA-RISC, whose stack grows upward: there
  # the flag only warns, and -Werror refuses it.
  set(CMAKE_REQUIRED_FLAGS -Werror)
  check_cxx_compiler_flag(-fstack-protector-strong VEKTOR_HAVE_STACK_PROTECTOR)
  unset(CMAKE_REQUIRED_FLAGS)
  if(vektor_x86)
    check_cxx_compiler_flag(-fcf-protection VEKTOR_HAVE_CF_PROTECTION)
  endif()
  # Fortify level 2 checks one copy of the program's on x86-64, level 3 six.
  list(APPEND vektor_harden_compile $<$<BOOL:${VEKTOR_HAVE_STACK_PROTECTOR}>:-fstack-protector-strong>
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3> $<$<BOOL:${VEKTOR_HAVE_CF_PROTECTION}>:-fcf-protection>)
  list(APPEND vektor_harden_link -Wl,-z,relro,-z,now)
  set(VEKTOR_LINK_MAP ${CMAKE_BINARY_DIR}/vektor.map)
  # A static PIE needs the C library's start files rcrt1.o, which Debian has
  # on the machines whose line of tools/machines.txt says pie yes
  # (VEKTOR_STATIC_PIE then); the test hardening reads back that it was made.
  vektor_machine(${VEKTOR_MACHINE})
  set(vektor_machine_pie ${machine_pie})
  if(NOT VEKTOR_STATIC)
    list(APPEND vektor_harden_link -pie)
  elseif(machine_pie STREQUAL "yes")
    set(VEKTOR_STATIC_PIE ON)
    list(APPEND vektor_harden_link -static-pie)
  endif()
  message(STATUS "vektor: hardened; static ${VEKTOR_STATIC}, static PIE ${VEKTOR_STATIC_PIE}")
endif()

# vektor_harden(TARGET...): the compile flags and -fPIE on each target, the
# link flags on an executable (a static library has no link).  The static
# libraries go into executables only, so they are -fPIE too, not -fPIC: code
# for a shared object reaches a thread-local variable through a call of
# __tls_get_addr (which costs the caller a stack frame), code for an
# executable in one instruction.
function(vektor_harden)
  if(NOT vektor_harden_link)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE ${vektor_harden_compile} -fPIE)
    target_link_options(${target} PRIVATE ${vektor_harden_link})
    if(target STREQUAL "vektor")
      target_link_options(vektor PRIVATE -Wl,-Map=${VEKTOR_LINK_MAP},--cref)
    endif()
  endforeach()
endfunction()
