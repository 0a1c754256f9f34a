// The floating-point environment of the run.
#pragma once

#include <cstdint>

namespace vektor::failure {

// The x87 control word the program was designed for: 64-bit significand,
// rounding to nearest, affine infinity; invalid operation, division by zero
// and overflow unmasked.
inline constexpr std::uint16_t DefaultFpuControl = 0x1332;

// The control word actually loaded: DefaultFpuControl with the three fault
// masks set as well.  The three conditions are found by testing the result of
// the operation that causes them (see number/extended.h) and raised there,
// which does not depend on when the processor would deliver a trap.
inline constexpr std::uint16_t kRunFpuControl = DefaultFpuControl | 0x000D;

// On x86: resets the floating-point unit (flags cleared, register stack
// emptied) and loads kRunFpuControl; SSE arithmetic is set to round to nearest
// as well.  Other machines have no x87 unit and nothing to set.
void InitFloatingPoint();

}  // namespace vektor::failure
