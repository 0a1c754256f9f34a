#include "failure/floating_point.h"

#include "number/x87.h"
#include "platform/compiler.h"

namespace vektor::failure {

void InitFloatingPoint() {
#if VEKTOR_X86
    x87::ResetWithControlWord(kRunFpuControl);
#if VEKTOR_X86_SSE
    x87::LoadSseControl(0x1F80);  // every SSE exception masked, round to nearest
#endif
#endif
    // Elsewhere the extended arithmetic is the software type, which rounds
    // as the control word would and needs no set-up; doubles are only
    // stored and compared.
}

}  // namespace vektor::failure
