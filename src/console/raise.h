// How the console layer raises a failure.  The console layer knows no failure
// classes: the failure layer installs, at start-up, the procedure that turns a
// kind, a code, a message and a code address into the failure object and
// throws it.  RaiseError is the one way a failure is raised below the failure
// layer: the console's checks call it, and the number core's overflow
// reaches it through the procedure that SetErrorProc registers with the core.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/bounded_text.h"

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
    std::size_t length;

    // Appends to the message (bounded_text.h), cut at its capacity.
    BoundedText Appender() { return {units, kCapacity, length}; }
};

// The message of a failure whose message the failure layer makes from its
// kind and code.
inline constexpr ErrorText kNoMessage{};

// The installed procedure must not return.
using ErrorProc = void (*)(ErrorKind kind, std::int32_t code, const ErrorText& message, const void* address);

// Installs the procedure for the failures of the console layer and for the
// number core's overflow (number/overflow.h); a null procedure removes both.
void SetErrorProc(ErrorProc proc);

// Raises through the installed procedure; without one the process ends with
// status 1.  Out of line and cold: a check that passes does not pay for it.
[[noreturn, gnu::cold]] void RaiseError(ErrorKind kind, std::int32_t code, const ErrorText& message,
                                        const void* address);

}  // namespace vektor::console
