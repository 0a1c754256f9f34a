#include "failure/floating_point.h"

namespace vektor::failure {

void InitFloatingPoint() {
#if defined(__i386__) || defined(__x86_64__)
    std::uint16_t control = RunFpuControl;
    asm volatile("fninit\n\tfldcw %0" : : "m"(control));
#if defined(__SSE__)
    std::uint32_t sseControl = 0x1F80;  // every SSE exception masked, round to nearest
    asm volatile("ldmxcsr %0" : : "m"(sseControl));
#endif
#endif
    // Elsewhere the extended arithmetic is the software type, which rounds
    // as the control word would and needs no set-up; doubles are only
    // stored and compared.
}

}  // namespace vektor::failure
