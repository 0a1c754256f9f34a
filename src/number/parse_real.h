// Conversion of one real token.  A token is a run of bytes 33 to 255; only
// ASCII bytes can form a valid number.
#pragma once

#include <cstddef>

#include "number/extended.h"

namespace vektor::number {

// The token s[0] to s[n - 1]: a real with optional sign, integer part, point
// and fraction, and exponent.  False when the token is malformed; value is
// then the unsigned, unscaled value of the mantissa digits before the
// offending byte.  A scaling that overflows raises the overflow failure.
// The token is shorter than 2^31 - 10^8 bytes (every token is far shorter),
// so that its power of ten fits 32 bits.
bool ParseReal(const unsigned char* s, std::size_t n, Extended& value);

}  // namespace vektor::number
