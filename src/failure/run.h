// Start-up, the top-level handler and the end of the run.
#pragma once

#include <cstdint>

namespace vektor::failure {

// Runs the program: start-up, then the dialogue inside the top-level
// handler.  Gives the exit status: 0 for a dialogue that returns and whose
// buffered output is then written out without error, 1 once a failure that
// left it has been reported.  The run stays started up until CloseRun.
std::int32_t RunProgram(void (*dialogue)());

// Undoes start-up in reverse order and writes out ConsoleOut for the last
// time (an error there is ignored).
void CloseRun();

// The exit sequence: CloseRun, then the end of the process with the status.
[[noreturn]] void EndRun(std::int32_t status);

}  // namespace vektor::failure
