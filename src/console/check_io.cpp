#include "console/check_io.h"

#include "platform/compiler.h"
#include "platform/io_codes.h"

namespace vektor::console {

constinit thread_local std::int32_t IoError = 0;

namespace {

struct IoErrorEntry {
    std::int32_t code;
    const char* message;
};

// Code 3 names a file in its message; the console's streams are the standard
// ones and have no file name, so its message names no file.
constexpr IoErrorEntry kIoErrorMessages[] = {
    {platform::kIoFileNotFound, "File not found"},
    {platform::kIoInvalidFileName, "Invalid file name"},
    {platform::kIoTooManyOpenFiles, "Too many open files"},
    {platform::kIoAccessDenied, "File access denied"},
    {platform::kIoReadBeyondEnd, "Read beyond end of file"},
    {platform::kIoDiskFull, "Disk full"},
    {platform::kIoInvalidNumericInput, "Invalid numeric input"},
};

}  // namespace

void IoErrorMessage(std::int32_t code, ErrorText& message) {
    message.length = 0;
    BoundedText text = message.Appender();
    for (const IoErrorEntry& entry : kIoErrorMessages) {
        if (entry.code == code) {
            AppendAscii(text, entry.message);
            return;
        }
    }
    AppendAscii(text, "I/O error ");
    AppendDecimal(text, code);
}

// The failure takes its message from the code (IoErrorMessage) in the
// failure layer, so the check holds no message of its own.  The address is
// the check's own return address, in the statement that the check closes.
VEKTOR_NOINLINE void CheckIo() {
    if (IoError == 0) return;
    std::int32_t code = IoError;
    IoError = 0;
    RaiseError(ErrorKind::InOutError, code, kNoMessage, VEKTOR_CALLER_ADDRESS());
}

}  // namespace vektor::console
