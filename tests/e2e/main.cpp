// The main of the tests that run the built program: GoogleTest takes its
// options, the harness the target's (harness.h).  Where the target's runner
// cannot start on this machine, no test runs and the run says it skipped,
// and why (the line that ctest takes for a skip).
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "harness.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!e2e::ReadTarget(argc, argv)) return 2;
    const std::string problem = GTEST_FLAG_GET(list_tests) ? std::string() : e2e::RunnerProblem();
    if (!problem.empty()) {
        std::printf("[  SKIPPED ] %s\n", problem.c_str());
        return 0;
    }
    return RUN_ALL_TESTS();
}
