// A recording stand-in for the platform layer: scripted standard input,
// every write request kept as it was made, and an exit that jumps back into
// the test.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vektor::testing {

struct FakePlatform {
    // Standard input.
    bool inputAvailable = true;
    std::string input;                 // bytes still to deliver
    std::size_t readChunk = 128;       // at most this many bytes per request
    std::deque<std::int32_t> readErrors;  // a non-zero front fails the next request with that code
    int readRequests = 0;

    // Standard output.
    bool outputAvailable = true;
    platform::FileType outputType = platform::FileType::Other;
    std::deque<std::int32_t> writeErrors;  // a non-zero front fails the next output request
    std::vector<std::string> outputRequests;

    // Standard error.
    bool errorAvailable = true;
    std::vector<std::string> errorRequests;

    // ExitProcess long-jumps here with status + 1 when set.
    std::jmp_buf* exitJump = nullptr;
    int exitStatus = -1;

    std::string Output() const;  // all output requests joined
    std::string Error() const;
};

// The one stand-in every platform call goes to.
FakePlatform& Fake();
// A fresh stand-in.
void ResetFake();

}  // namespace vektor::testing
