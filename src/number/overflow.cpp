#include "number/overflow.h"

#include "platform/compiler.h"
#include "platform/platform.h"

namespace vektor::number {
namespace {

// The core's one piece of state: where its overflow goes.
OverflowProc overflowProc = nullptr;

}  // namespace

void SetOverflowProc(OverflowProc proc) {
    overflowProc = proc;
}

VEKTOR_NOINLINE void RaiseOverflow() {
    if (overflowProc != nullptr) overflowProc(VEKTOR_CALLER_ADDRESS());
    platform::ExitProcess(1);
}

}  // namespace vektor::number
