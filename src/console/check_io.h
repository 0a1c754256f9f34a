// The pending I/O error and the check that closes every console statement.
#pragma once

#include <cstdint>

#include "console/raise.h"

namespace vektor::console {

// The pending I/O error code (io_codes.h), 0 when nothing is pending.
// Console operations store codes here, each replacing the one before; only
// CheckIo clears it.  One other reads it: a run of blanks in ConsoleOut stops
// after the piece that met a pending error.  One per thread, so that each
// thread's statements check only their own errors; the program runs on one.
extern constinit thread_local std::int32_t IoError;

// The message of an I/O error code: the table's text, or "I/O error N".
void IoErrorMessage(std::int32_t code, ErrorText& message);

// When an I/O error is pending: clears it and raises the in/out failure with
// its message and code, at the point just after this call.  Every statement
// makes a call of its own, so every statement has its own failure place: a
// check made inline, with only the raising out of line, would let the
// compiler share one raising call among all the statements.
void CheckIo();

}  // namespace vektor::console
