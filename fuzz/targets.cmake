# The fuzz targets: one for each fuzz/fuzz_<what>.cpp, named after it, whose
# head says what it feeds and may give libFuzzer's options for its runs
# ("// libFuzzer options: ..."); its inputs are the folders fuzz/corpus/,
# fuzz/minimised/ and fuzz/regressions/ of its name, where they exist.  The
# libFuzzer build (fuzz/CMakeLists.txt) and the replay in every build with
# tests (fuzz/replay/) take the list from here: a new target is a new file.
file(GLOB vektor_fuzz_targets RELATIVE ${CMAKE_CURRENT_LIST_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz_*.cpp)
list(TRANSFORM vektor_fuzz_targets REPLACE "\\.cpp$" "")
