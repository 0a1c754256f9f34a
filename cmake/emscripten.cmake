# The toolchain of the WebAssembly machine (system emscripten in
# tools/machines.txt), included by cmake/toolchain.cmake: Debian's
# emscripten package, whose own CMake platform file it builds on, and
# Debian's nodejs, which runs the programs and the tests.  The program is
# vektor.js with vektor.wasm beside it (CMakeLists.txt says how it is
# linked); every test program is one script that node runs.
set(EMSCRIPTEN_ROOT_PATH /usr/share/emscripten CACHE PATH "Emscripten's installation (Debian: package emscripten)")
if(NOT EXISTS ${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake)
  message(FATAL_ERROR "no Emscripten in ${EMSCRIPTEN_ROOT_PATH}: install ${machine_package}")
endif()
find_program(VEKTOR_NODE NAMES node nodejs DOC "Node.js, which runs the ${VEKTOR_MACHINE} programs")
if(NOT VEKTOR_NODE)
  message(FATAL_ERROR "node not found: install nodejs")
endif()
# Node as it is: the emulator that emcmake would name asks for an option
# that Node 20 refuses.
set(CMAKE_CROSSCOMPILING_EMULATOR ${VEKTOR_NODE} CACHE FILEPATH "runs the ${VEKTOR_MACHINE} programs" FORCE)
include(${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake)
# Every compile and link of the build, the tests' and GoogleTest's too, runs
# with NODE_PATH, where Debian installs acorn for Emscripten's JavaScript
# optimiser, and EMCC_CFLAGS, which Emscripten adds to each command: the
# failure layer is built on exceptions, which Emscripten compiles away
# (-fignore-exceptions) unless told at compile and at link time, and here no
# CMAKE_CXX_FLAGS of a command line (tools/release gives its own) drops them.
set(vektor_emscripten_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs EMCC_CFLAGS=-fexceptions)
set(CMAKE_CXX_COMPILER_LAUNCHER ${vektor_emscripten_env})
set(CMAKE_CXX_LINKER_LAUNCHER ${vektor_emscripten_env})

# Every program of the build, the tests' too:
# - the offset converter, by which a return address becomes the byte offset
#   of its call in the .wasm file (the failure report's offset);
# - the module compiled as it loads, where Node 18 and later would otherwise
#   fetch the .wasm as a URL;
# - memory that grows, as a process's heap does.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sUSE_OFFSET_CONVERTER=1 -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1")
