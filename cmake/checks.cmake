# The checks of a build that need no GoogleTest, each a CTest test with a
# label: the version that vektor prints, its hardening, the analysis build's
# layout and platform-file checks, the coverage report; and the helpers of
# every test that needs an optional tool.  The configure lists each one,
# found or not, with what it enables and its Debian package (FeatureSummary,
# in CMakeLists.txt); a test whose tool is missing skips, naming it.
include(FeatureSummary)

# vektor_tool(VAR PACKAGE WHAT NAME...): the program VAR, listed as found or
# missing with WHAT it enables and its PACKAGE; VAR_LACKS says it is missing.
# (Wine's loaders lie in /usr/lib/wine, the wine script on PATH.)
function(vektor_tool var package what)
  find_program(${var} NAMES ${ARGN} HINTS /usr/lib/wine)
  add_feature_info("${ARGV3}" ${var} "${what} (Debian: ${package})")
  set(${var}_LACKS "no ${ARGV3}: install the Debian package(s) ${package}" PARENT_SCOPE)
endfunction()

# vektor_needs(VAR NAME LABEL TOOL...): VAR is true where every program TOOL
# (of vektor_tool) was found; otherwise the test NAME skips, naming the first
# missing.
function(vektor_needs var name label)
  set(${var} ON PARENT_SCOPE)
  foreach(tool IN LISTS ARGN)
    if(NOT ${tool})
      add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${${tool}_LACKS}")
      set_tests_properties(${name} PROPERTIES LABELS ${label} SKIP_REGULAR_EXPRESSION "skipped: ")
      set(${var} OFF PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# vektor_check(NAME LABEL TOOL COMMAND...): the test, which skips where it
# exits with 77 or where the program TOOL ("" for none) is missing.
function(vektor_check name label tool)
  vektor_needs(found ${name} ${label} ${tool})
  if(found)
    add_test(NAME ${name} COMMAND ${ARGN})
    set_tests_properties(${name} PROPERTIES LABELS ${label} SKIP_RETURN_CODE 77)
  endif()
endfunction()

if(NOT WIN32)
  add_test(NAME version COMMAND vektor --version)
  set_tests_properties(version PROPERTIES LABELS version PASS_REGULAR_EXPRESSION "^vektor ${PROJECT_VERSION}\n$")
endif()

# The hardening test of an optimised build (a Debug build has no fortified
# calls): what the machine's line of tools/machines.txt says of a static
# PIE, read from the executable, and the calls of the program's own code to
# the stack protector's and the fortified functions from the link's
# cross-reference table (cmake/hardening.cmake writes it).
if(vektor_harden_link AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  vektor_check(hardening hardening "" bash ${PROJECT_SOURCE_DIR}/tests/package/hardening.sh $<TARGET_FILE:vektor>
    ${VEKTOR_LINK_MAP} ${vektor_machine_pie} $<BOOL:${VEKTOR_HAVE_STACK_PROTECTOR}> $<BOOL:${vektor_x86}> ${CMAKE_READELF} ${CMAKE_OBJDUMP})
endif()

# The analysis build (preset analysis): clang-tidy and cppcheck read every
# source as it is compiled; the layout of every source and the Windows and
# WebAssembly platform files, which only their builds compile, are its
# tests.
if(CMAKE_CXX_CPPCHECK)
  vektor_tool(VEKTOR_CLANG_FORMAT clang-format-14 "the test format" clang-format-14)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
    src/*.cpp src/*.h tests/*.cpp tests/*.h bench/*.cpp fuzz/*.cpp fuzz/*.h)
  vektor_check(format analysis VEKTOR_CLANG_FORMAT ${VEKTOR_CLANG_FORMAT} --dry-run --Werror ${sources})
  set_tests_properties(format PROPERTIES WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  vektor_check(cppcheck.win32 analysis "" ${CMAKE_CXX_CPPCHECK} -D_WIN32 -DWIN32_LEAN_AND_MEAN
    -I ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/platform/win32.cpp)
  # The WebAssembly platform file includes only the project's headers: both
  # tools read it with this machine's compiler.
  vektor_check(cppcheck.emscripten analysis "" ${CMAKE_CXX_CPPCHECK} -D__EMSCRIPTEN__
    -I ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/platform/emscripten.cpp)
  if(CMAKE_CXX_CLANG_TIDY)
    vektor_check(clang-tidy.emscripten analysis "" ${CMAKE_CXX_CLANG_TIDY} ${PROJECT_SOURCE_DIR}/src/platform/emscripten.cpp
      -- -std=c++20 -I ${PROJECT_SOURCE_DIR}/src -D__EMSCRIPTEN__)
  endif()
endif()

# The coverage build (preset coverage) reports what the whole suite ran of
# src/, its own counts and those of the builds VEKTOR_COVERAGE_ALSO names,
# with the thresholds and exclusions of gcovr.cfg.
if(VEKTOR_COVERAGE AND DEFINED VEKTOR_COVERAGE_ALSO)
  vektor_tool(VEKTOR_GCOVR gcovr "the test coverage.report" gcovr)
  vektor_check(coverage.report coverage VEKTOR_GCOVR ${VEKTOR_GCOVR} --config ${PROJECT_SOURCE_DIR}/gcovr.cfg
    --root ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${VEKTOR_COVERAGE_ALSO})
endif()

# The optional tools of the package and release tests, which skip,
# saying why, where theirs is missing.
if(BUILD_TESTING AND NOT CMAKE_CROSSCOMPILING AND NOT WIN32)
  vektor_tool(VEKTOR_LINTIAN lintian "the tests release.deb.*" lintian)
  vektor_tool(VEKTOR_GROFF groff-base "the tests package.manpage, package.windows_texts" groff)
  vektor_tool(VEKTOR_DPKG_DEB "dpkg and file" "the Debian packages of the tests release.*" dpkg-deb)
  vektor_tool(VEKTOR_REPROTEST "reprotest diffoscope-minimal" "the test release.reproducible" reprotest)
  # For the test preset default-bare: bare-path, a folder of links to every
  # command on PATH but the optional ones (cross and MinGW compilers, Wine,
  # qemu, zip), as a machine that followed README alone has them.
  set(hide "zip|wine.*|qemu-.*")
  vektor_machine_lines(lines)
  foreach(line IN LISTS lines)
    vektor_machine_columns("${line}")
    if(NOT machine_runner STREQUAL "native")
      string(APPEND hide "|${machine_triple}-.*")
    endif()
  endforeach()
  set(bare ${CMAKE_BINARY_DIR}/bare-path)
  file(REMOVE_RECURSE ${bare})
  file(MAKE_DIRECTORY ${bare})
  # Last folder first, so that the link of a command is to its first on PATH.
  string(REPLACE ":" ";" path "$ENV{PATH}")
  list(REVERSE path)
  foreach(dir IN LISTS path)
    # (Not "[", which would end the list: the shells have it built in.)
    file(GLOB commands LIST_DIRECTORIES false RELATIVE ${dir} ${dir}/[a-zA-Z0-9_]*)
    list(FILTER commands EXCLUDE REGEX "^(${hide})$")
    foreach(name IN LISTS commands)
      file(CREATE_LINK ${dir}/${name} ${bare}/${name} SYMBOLIC)
    endforeach()
  endforeach()
endif()
