// The one way a failure leaves the number core: a finite result that rounds
// beyond the range of its type.  The core only declares the raise; the
// console layer, which raises every failure of the run, defines it.
#pragma once

namespace vektor::number {

// Raises the floating-point overflow failure at the caller's code address (a
// function of its own, never inlined, so that the address tells the checked
// steps apart).
[[noreturn]] void RaiseOverflow();

}  // namespace vektor::number
