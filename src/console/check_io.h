// The pending I/O error and the check that closes every console statement.
#pragma once

#include <cstdint>

#include "console/raise.h"

namespace vektor::console {

// The pending I/O error code (io_codes.h), 0 when nothing is pending.
// Console operations store codes here, each replacing the one before; none
// reads or clears it but CheckIo.  One per thread, as the console runtime
// keeps it; the program runs on one.
extern constinit thread_local std::int32_t IoError;

// The message of an I/O error code: the table's text, or "I/O error N".
void IoErrorMessage(std::int32_t code, ErrorText& message);

// CheckIo's raising half: clears the pending code and raises the in/out
// failure with its message and code at this call's return address.  It is
// not declared [[noreturn]], which would let the compiler move the call out
// of the caller's code into a distant cold section.
void RaiseIoError();

// When an I/O error is pending: clears it and raises the in/out failure with
// its message and code, at the point just after this check.  Every console
// statement ends with it, so the test is inline and only raising is a call.
inline void CheckIo() {
    if (IoError != 0) RaiseIoError();
}

}  // namespace vektor::console
