// A recording stand-in for the platform layer: scripted standard input,
// every write request kept as it was made, and an exit that a test of a fault
// (which ends the process where it is caught) can jump back from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vektor::testing {

struct FakePlatform {
    // Standard input.
    bool inputAvailable = true;
    std::string input;                     // bytes still to deliver
    std::size_t readChunk = 128;           // at most this many bytes per request
    std::vector<std::int32_t> readErrors;  // a non-zero front fails the next request with that code
    int readRequests = 0;

    // Standard output.
    bool outputAvailable = true;
    platform::FileType outputType = platform::FileType::Other;
    std::vector<std::int32_t> writeErrors;  // a non-zero front fails the next output request
    std::vector<std::string> outputRequests;

    // Standard error.
    bool errorAvailable = true;
    std::vector<std::string> errorRequests;

    // The fault handler the program installed, if any.
    platform::FaultHandler faultHandler = nullptr;

    // ExitProcess records the status, and inside RunUntilExit leaves for
    // it; otherwise it aborts.  Only a processor fault ends the process from
    // inside the run.
    int exitStatus = -1;

    // Every write request to standard output or standard error, failed ones
    // included, in the order made: shows what went out before what.
    struct WriteRequest {
        platform::StdStream stream;
        std::string bytes;
        bool ok;
    };
    std::vector<WriteRequest> writeLog;

    // What a character without an ASCII equivalent becomes in the ANSI code
    // page of console output and in the OEM code page of the failure report.
    char ansiDefault = '?';
    char oemDefault = '?';

    // When set, the offset that every code address is given in its module
    // (otherwise the low 20 bits of the address).
    std::optional<std::uintptr_t> codeOffset;

    // How often a handle was released (CloseHandle).
    int closedHandles = 0;

    // How often a standard handle was asked for.
    int inputHandleRequests = 0;
    int outputHandleRequests = 0;

    std::string Output() const;  // all output requests joined
    std::string Error() const;
};

// The one stand-in every platform call goes to.
FakePlatform& Fake();
// A fresh stand-in.  It keeps the storage of the last one's strings and
// vectors, so that a run after the first (a fuzz target's) allocates only
// where it records more than any run before.
void ResetFake();

// Runs body; the status if the stand-in's ExitProcess ended the run inside
// it, -1 if body returned.  The exit leaves every frame inside body at once,
// as a process that ends does, and runs no destructor there.
int RunUntilExit(void (*body)());

// The code address of a function, comparable with a return address into it.
std::uintptr_t CodeAddressOf(void (*function)());

}  // namespace vektor::testing
