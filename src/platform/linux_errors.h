// How a failed request's error number becomes the console's I/O error code
// (io_codes.h) where the numbers are Linux's: on Linux itself (linux.cpp,
// with the numbers of <cerrno> for its processor) and under Node.js
// (emscripten.cpp), whose reports the WebAssembly build's JavaScript turns
// into Linux's numbers.
#pragma once

#include <cstdint>

#include "platform/io_codes.h"

namespace vektor::platform {

// The numbers of the conditions that have a console code of their own.
struct LinuxErrorNumbers {
    int noSpace, overQuota;          // ENOSPC, EDQUOT
    int accessDenied, notPermitted;  // EACCES, EPERM
    int noEntry;                     // ENOENT
    int processFiles, systemFiles;   // EMFILE, ENFILE
};

// The codes 2, 4, 5 and 101 have messages of their own, so the system
// conditions that mean the same are folded into them.  A system number that
// coincides with one of the console's own codes but means something else
// (EIO is 5, ENETUNREACH is 101, EISCONN is 106, ...) is moved out of their
// way to 1000 plus the number: EIO is reported as 1005.
constexpr std::int32_t FoldErrorNumber(int error, const LinuxErrorNumbers& n) {
    constexpr std::int32_t kMovedCodeBase = 1000;
    if (error == n.noSpace || error == n.overQuota) return kIoDiskFull;
    if (error == n.accessDenied || error == n.notPermitted) return kIoAccessDenied;
    if (error == n.noEntry) return kIoFileNotFound;
    if (error == n.processFiles || error == n.systemFiles) return kIoTooManyOpenFiles;
    switch (error) {
        case kIoInvalidFileName:
        case kIoAccessDenied:
        case kIoReadBeyondEnd:
        case kIoDiskFull:
        case kIoInputNotOpen:
        case kIoOutputNotOpen:
        case kIoInvalidNumericInput:
            return kMovedCodeBase + error;
        default:
            return error;
    }
}

// Linux: errno of a failed request, in this processor's numbering.
std::int32_t IoCodeOf(int error);

}  // namespace vektor::platform
