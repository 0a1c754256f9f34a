// Start-up, the top-level handler and the end of the run.
#pragma once

#include <cstdint>

namespace vektor::failure {

// Runs the program: start-up, then the dialogue inside the top-level
// handler.  Gives the exit status: 0 for a dialogue that returns and whose
// buffered output is then written out without error, 1 once a failure that
// left it has been reported.  The run stays started up until CloseRun.
std::int32_t RunProgram(void (*dialogue)());

// Undoes start-up: takes down the failure layer, closes ConsoleIn, then
// ConsoleOut, which writes it out for the last time (an error there is
// ignored), and removes the fault handler.
void CloseRun();

// The exit sequence: CloseRun, then the end of the process with the status.
[[noreturn]] void EndRun(std::int32_t status);

}  // namespace vektor::failure
