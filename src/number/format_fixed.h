// The text of an extended real in fixed-point or exponent form.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/extended.h"

namespace vektor::number {

// Decimals are taken at most this many in the fixed form.
inline constexpr std::int32_t kMaxDecimals = 216;
// Room for the longest text: sign, 37 integer digits, point, 216 decimals.
inline constexpr std::size_t kFixedTextCapacity = 256;

// The text of value in fixed-point form with the given decimals, or in
// exponent form with width − 8 significant digits (between 2 and 18): the
// exponent form when decimals is below 0, and for a magnitude from about
// 2^120 on whatever the decimals.  NaNs and infinities are "Nan", "+Inf" and
// "-Inf".  Stores at most kFixedTextCapacity bytes and returns their number;
// no padding.
std::size_t FormatFixedOrExponent(Extended value, std::int32_t width, std::int32_t decimals, char* text);

}  // namespace vektor::number
