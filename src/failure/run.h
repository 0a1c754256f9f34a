// Start-up, the top-level handler and the end of the run.
#pragma once

#include <cstdint>

namespace vektor::failure {

// Runs the program: start-up, then the dialogue inside the top-level
// handler.  A dialogue that returns, and whose buffered output is then
// written out without error, ends the run with status 0; a failure that
// leaves it is reported and ends the run with status 1.
[[noreturn]] void RunProgram(void (*dialogue)());

// Undoes start-up in reverse order, writes out ConsoleOut for the last time
// (an error there is ignored) and ends the process with the status.
[[noreturn]] void EndRun(std::int32_t status);

}  // namespace vektor::failure
