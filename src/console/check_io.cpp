#include "console/check_io.h"

namespace vektor::console {

constinit thread_local std::int32_t IoError = 0;

namespace {

struct IoErrorEntry {
    std::int32_t code;
    const char* message;
};

// Code 3 names a file in its message; the console's streams are the standard
// ones and have no file name, so its message names no file.
constexpr IoErrorEntry IoErrorMessages[] = {
    {2, "File not found"},
    {3, "Invalid file name"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {100, "Read beyond end of file"},
    {101, "Disk full"},
    {106, "Invalid numeric input"},
};

}  // namespace

void IoErrorMessage(std::int32_t code, ErrorText& message) {
    message.length = 0;
    for (const IoErrorEntry& entry : IoErrorMessages) {
        if (entry.code == code) {
            AppendAscii(message, entry.message);
            return;
        }
    }
    AppendAscii(message, "I/O error ");
    AppendDecimal(message, code);
}

__attribute__((noinline)) void CheckIo() {
    if (IoError == 0) return;
    std::int32_t code = IoError;
    IoError = 0;
    ErrorText message;
    IoErrorMessage(code, message);
    RaiseError(ErrorKind::InOutError, code, message, __builtin_return_address(0));
}

}  // namespace vektor::console
