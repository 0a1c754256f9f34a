// The one way a failure leaves the number core: a finite result that rounds
// beyond the range of its type.  The core raises it through a procedure that
// the layer above registers (the console layer, with its raise procedure);
// the core knows nothing of failure classes or of the console.
#pragma once

namespace vektor::number {

// Raises the floating-point overflow failure at the code address; must not
// return.
using OverflowProc = void (*)(const void* address);

// Registers the procedure; a null one removes it.
void SetOverflowProc(OverflowProc proc);

// Raises the floating-point overflow failure at the caller's code address (a
// function of its own, never inlined, so that the address tells the checked
// steps apart) through the registered procedure; without one the process
// ends with status 1.
[[noreturn]] void RaiseOverflow();

}  // namespace vektor::number
