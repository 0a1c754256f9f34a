// The main of the tests that run the built program: GoogleTest takes its
// options, the harness the target's (harness.h), and every test skips,
// saying why, where the target's runner cannot start on this machine.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

class RunnerCheck : public ::testing::Environment {
public:
    void SetUp() override {
        const std::string problem = e2e::RunnerProblem();
        if (!problem.empty()) GTEST_SKIP() << problem;
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!e2e::ReadTarget(argc, argv)) return 2;
    ::testing::AddGlobalTestEnvironment(new RunnerCheck);
    return RUN_ALL_TESTS();
}
