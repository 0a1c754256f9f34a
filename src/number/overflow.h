// The one way a failure leaves the number core: a finite result that rounds
// beyond the range of its type.  The core raises it through a procedure that
// the layer above registers (the console layer, with its raise procedure);
// the core knows nothing of failure classes, of the console or of the
// system.
#pragma once

namespace vektor::number {

// Raises the floating-point overflow failure at the code address; must not
// return.
using OverflowProc = void (*)(const void* address);

// Registers the procedure; a null one removes it.
void SetOverflowProc(OverflowProc proc);

// Raises the floating-point overflow failure at the caller's code address (a
// function of its own, never inlined, so that the address tells the checked
// steps apart) through the registered procedure.  Without one the core,
// which makes no system call, stops the process with the processor's trap:
// whoever runs the core without vektor's start-up registers a procedure
// first.
[[noreturn]] void RaiseOverflow();

}  // namespace vektor::number
