// The floating-point environment of the run.
#pragma once

#include <cstdint>

namespace vektor::failure {

// The x87 control word the program was designed for: 64-bit significand,
// rounding to nearest, affine infinity; invalid operation, division by zero
// and overflow unmasked.
inline constexpr std::uint16_t kDefaultFpuControl = 0x1332;

// The control word actually loaded: kDefaultFpuControl with the three fault
// masks set as well.  Overflow is found from the operands and the result of
// the two operations that can cause it (MultiplyChecked and RoundToDouble,
// number/extended.h) and raised there, which does not depend on when the
// processor would deliver a trap.  The other two conditions cannot arise, so
// nothing tests for them: every divisor is a tabled power of ten, never zero;
// no operand is a NaN (no input reads as one) and none is infinite (an
// infinite value read is only negated, stored and written), the integer
// stores take integral values below 2^63, and doubles are only compared
// with other doubles, none of them a NaN.
inline constexpr std::uint16_t kRunFpuControl = kDefaultFpuControl | 0x000D;

// On x86: resets the floating-point unit (flags cleared, register stack
// emptied) and loads kRunFpuControl; SSE arithmetic is set to round to nearest
// as well.  Other machines have no x87 unit and nothing to set.
void InitFloatingPoint();

}  // namespace vektor::failure
