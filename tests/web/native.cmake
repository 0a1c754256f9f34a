# The WebAssembly vektor.js under node, from the native build (included by
# tests/web/CMakeLists.txt there; its head says what runs).  The sanitizer,
# software-type and coverage presets would build the same vektor.js again and
# measure nothing of it: they set VEKTOR_WASM_TESTS=OFF.
option(VEKTOR_WASM_TESTS "Build the WebAssembly vektor.js and run the end-to-end and fault tests on it under node" ON)
if(WIN32 OR CMAKE_CROSSCOMPILING OR NOT VEKTOR_WASM_TESTS)
  return()
endif()
include(${PROJECT_SOURCE_DIR}/cmake/machines.cmake)
vektor_machine(wasm32)

find_program(VEKTOR_EMXX NAMES em++ DOC "Emscripten's C++ compiler, which builds vektor.js")
find_program(VEKTOR_NODE NAMES node nodejs DOC "Node.js, which runs vektor.js")
set(skip_reason "")
if(NOT VEKTOR_EMXX)
  set(skip_reason "no em++ (package ${machine_package}): vektor.js cannot be built")
elseif(NOT VEKTOR_NODE)
  set(skip_reason "no node (package nodejs): vektor.js cannot be run")
endif()
if(skip_reason)
  vektor_skipped(wasm32 wasm32 "${skip_reason}")
  return()
endif()
vektor_sub_build(wasm32 ${machine_preset} vektor)
set(vektor_js ${CMAKE_CURRENT_BINARY_DIR}/wasm32/build/vektor.js)

# The end-to-end and fault tests, with node as the runner; the tests that
# need a Windows executable are the Windows builds'.
set(wasm_args --program=${vektor_js} --runner=${VEKTOR_NODE} --module=vektor.wasm --system=${machine_debian})
gtest_discover_tests(vektor_e2e_tests
  TEST_PREFIX "wasm32."
  NO_PRETTY_VALUES
  TEST_FILTER "-Windows*"
  EXTRA_ARGS ${wasm_args}
  DISCOVERY_TIMEOUT 30
  PROPERTIES LABELS wasm32 TIMEOUT 120)
gtest_discover_tests(vektor_fault_tests
  TEST_PREFIX "wasm32.faults."
  EXTRA_ARGS ${wasm_args}
  DISCOVERY_TIMEOUT 30
  PROPERTIES LABELS wasm32 TIMEOUT 180)

# The platform layer against this build's vektor, and random dialogues
# through both: the same standard output and exit status.
add_test(NAME wasm32.node
  COMMAND ${VEKTOR_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/node_test.js $<TARGET_FILE:vektor> ${vektor_js}
    ${PROJECT_SOURCE_DIR}/tests/e2e/size3.in ${PROJECT_SOURCE_DIR}/tests/e2e/size3.out)
add_test(NAME wasm32.random_dialogues
  COMMAND ${VEKTOR_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/compare_dialogues.js 1000 1
    -- $<TARGET_FILE:vektor> -- ${VEKTOR_NODE} ${vektor_js})
set_tests_properties(wasm32.node PROPERTIES LABELS wasm32 SKIP_RETURN_CODE 77 TIMEOUT 120)
set_tests_properties(wasm32.random_dialogues PROPERTIES LABELS wasm32 SKIP_RETURN_CODE 77 TIMEOUT 300)
