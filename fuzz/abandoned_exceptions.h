// Running the whole program many times in one process, each run ended by the
// stand-in platform's ExitProcess.
//
// The program ends every run by ExitProcess, and a failed run does so from
// inside the top-level handler's catch block, with the failure still held by
// std::exception_ptr copies in the frames of that handler.  The stand-in's
// ExitProcess long-jumps back to the caller (it cannot throw: the handler
// catches everything), so those frames are abandoned without their
// destructors, and the C++ runtime still counts the catch block as active.
// Left so, every failed run would keep its exception objects for good
// (LeakSanitizer reports them), and the runtime's stack of caught exceptions
// would grow by one entry per run.
//
// A real process loses all that when it ends.  EndRun does the same for the
// run since BeginRun: it ends the abandoned catch blocks and releases every
// exception object that the run's throw expressions made and that is still
// allocated.  The exceptions are told apart by wrapping the allocation of
// the program's throw expressions (the executable is linked with
// -Wl,--wrap=__cxa_allocate_exception) and following their blocks with the
// sanitizer's allocation hooks.  Nothing else is released: a block that the
// program itself leaks is still reported.  Without AddressSanitizer there
// are no hooks and no leak checker: EndRun then only ends the catch blocks.
#pragma once

namespace vektor::fuzzing {

// Before the program starts: from here on its exceptions are followed.
void BeginRun();
// After the exit's long jump back: releases what the exit abandoned.
void EndRun();

// Runs the program with the dialogue from start-up to its exit over the
// stand-in platform, between BeginRun and EndRun, and gives the exit status.
int RunToExit(void (*dialogue)());

}  // namespace vektor::fuzzing
