// How the console layer raises a failure.  The console layer knows no failure
// classes: the failure layer installs, at start-up, the procedure that turns a
// kind, a code, a message and a code address into the failure object and
// raises it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vektor::console {

enum class ErrorKind : std::uint8_t {
    InOutError,  // a pending I/O error; code is the I/O error code
    RangeError,  // a value outside the range a caller can hold
    Overflow,    // floating-point overflow
};

// A short failure message, UTF-16, held in place so that raising needs no
// memory.
struct ErrorText {
    static constexpr std::size_t kCapacity = 80;
    char16_t units[kCapacity];
    std::uint32_t length;
};

// Appends ASCII text or a decimal integer to a message.
void AppendAscii(ErrorText& text, const char* ascii);
void AppendDecimal(ErrorText& text, std::int64_t value);

// The installed procedure must not return.
using ErrorProc = void (*)(ErrorKind kind, std::int32_t code, const ErrorText& message, const void* address);

// Installs the procedure for the failures of the console layer and for the
// number core's overflow (number/overflow.h), which it registers with the
// core to be raised through RaiseError; a null procedure removes both.
void SetErrorProc(ErrorProc proc);

// Raises through the installed procedure; without one the process ends with
// status 1.
[[noreturn]] void RaiseError(ErrorKind kind, std::int32_t code, const ErrorText& message, const void* address);

}  // namespace vektor::console
