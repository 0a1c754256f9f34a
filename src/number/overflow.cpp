#include "number/overflow.h"

#include "platform/compiler.h"

namespace vektor::number {
namespace {

// Where an overflow goes while no procedure is registered.  The core has no
// failure of its own to raise and makes no system call, so it stops the
// process with the processor's trap.  vektor never comes here: start-up
// registers the console layer's procedure before the dialogue reads a
// number, and a harness that runs the core alone registers its own.
// GCOVR_EXCL_START: run by a death test alone, whose child the trap ends
// before its counts are written
[[noreturn]] void Trap(const void* /*address*/) {
    VEKTOR_TRAP();
}
// GCOVR_EXCL_STOP

// The core's one piece of state: where its overflow goes.
constinit OverflowProc overflowProc = Trap;

}  // namespace

void SetOverflowProc(OverflowProc proc) {
    overflowProc = proc != nullptr ? proc : Trap;
}

VEKTOR_NOINLINE void RaiseOverflow() {
    overflowProc(VEKTOR_CALLER_ADDRESS());
    // A procedure that returned would break its contract: stop all the same.
    Trap(nullptr);  // GCOVR_EXCL_LINE: run by a death test alone, as the trap above
}

}  // namespace vektor::number
