#include "failure/floating_point.h"

namespace vektor::failure {

void InitFloatingPoint() {
    std::uint16_t control = RunFpuControl;
    asm volatile("fninit\n\tfldcw %0" : : "m"(control));
#if defined(__SSE__)
    std::uint32_t sseControl = 0x1F80;  // every SSE exception masked, round to nearest
    asm volatile("ldmxcsr %0" : : "m"(sseControl));
#endif
}

}  // namespace vektor::failure
