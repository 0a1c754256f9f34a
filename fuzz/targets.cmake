# The fuzz targets: one for each fuzz/fuzz_<what>.cpp, named after it, whose
# head says what it feeds.  The libFuzzer build (fuzz/CMakeLists.txt) and the
# replay of the corpora in every build with tests (fuzz/replay/) both take
# the list from here: a new target is a new file, and nothing else to edit.
file(GLOB vektor_fuzz_targets RELATIVE ${CMAKE_CURRENT_LIST_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz_*.cpp)
list(TRANSFORM vektor_fuzz_targets REPLACE "\\.cpp$" "")
