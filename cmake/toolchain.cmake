# The toolchain of every machine of tools/machines.txt but this one: its
# preset sets VEKTOR_MACHINE to its own name, and the machine's line gives
# the rest.
#
# Linux: Debian's cross compiler <triple>-g++, whose C library lives under
# /usr/<triple>.  Every executable is linked statically (vektor as a static
# PIE where the table says the C library can make one), so the table's qemu
# user-mode emulator runs it without the target's shared libraries: ctest
# starts each test program, and the end-to-end tests the built vektor,
# through it.  Without the emulator the build configures, but its tests
# cannot run (tests/CMakeLists.txt says so).
#
# Windows: Debian's MinGW-w64 compiler, linked statically, so vektor.exe
# needs no DLL beyond the ones every Windows system has (kernel32, msvcrt);
# of its two thread models the win32 one first, which needs no winpthread
# library (the program has one thread, so either does).  The linker marks
# the image for ASLR and DEP, which the release check reads back.
include(${CMAKE_CURRENT_LIST_DIR}/machines.cmake)
# try_compile projects run this file again, and need the machine too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEKTOR_MACHINE)
if(NOT VEKTOR_MACHINE)
  message(FATAL_ERROR "cmake/toolchain.cmake builds for the machine that VEKTOR_MACHINE names (the presets set it)")
endif()
vektor_machine(${VEKTOR_MACHINE})
set(VEKTOR_MACHINE_TESTED ${machine_tested})
if(machine_system STREQUAL "emscripten")
  include(${CMAKE_CURRENT_LIST_DIR}/emscripten.cmake)
  return()
endif()

string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${machine_triple}")
if(machine_system STREQUAL "windows")
  set(CMAKE_SYSTEM_NAME Windows)
  set(thread_models win32 posix)
  find_program(CMAKE_RC_COMPILER NAMES ${machine_triple}-windres)
  # No libgcc, libstdc++ or winpthread DLL beside the executable.
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
else()
  set(CMAKE_SYSTEM_NAME Linux)
  set(thread_models "")
  find_program(VEKTOR_CROSS_EMULATOR NAMES ${machine_runner} DOC "the emulator that runs ${VEKTOR_MACHINE} programs")
  if(VEKTOR_CROSS_EMULATOR)
    # -L names the target's root for anything dynamic.
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VEKTOR_CROSS_EMULATOR} -L /usr/${machine_triple})
  endif()
endif()
# The C compiler too, for the C parts of what the build compiles (GoogleTest,
# CMake's own checks): the package of the C++ compiler brings it.
set(languages CXX C)
set(drivers g++ gcc)
foreach(language compiler IN ZIP_LISTS languages drivers)
  list(TRANSFORM thread_models PREPEND ${machine_triple}-${compiler}- OUTPUT_VARIABLE names)
  list(APPEND names ${machine_triple}-${compiler})
  find_program(VEKTOR_CROSS_${language} NAMES ${names} DOC "the ${VEKTOR_MACHINE} ${compiler}")
  if(NOT VEKTOR_CROSS_${language})
    message(FATAL_ERROR "${machine_triple}-${compiler} not found: install ${machine_package}")
  endif()
  set(CMAKE_${language}_COMPILER ${VEKTOR_CROSS_${language}})
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/${machine_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
