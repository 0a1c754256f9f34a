// Every unit test runs with the failure layer set up, so that the console
// layer's failures arrive as the program's failure classes.
#include <gtest/gtest.h>

#include "failure/failures.h"

namespace {

struct FailureLayer : ::testing::Environment {
    void SetUp() override { vektor::failure::SetUpFailureLayer(); }
};

const auto* const kFailureLayer = ::testing::AddGlobalTestEnvironment(new FailureLayer);

}  // namespace
