#pragma once

#include <cstdint>

#include "console/extended.h"

namespace vektor::console {

// From this power of ten on, scaling gives infinity (upwards) or zero
// (downwards) without arithmetic.
inline constexpr std::int32_t kScaleLimit = 5120;

// v × 10^n, rounded after each of at most three products (or quotients) by
// tabled powers of ten.  A product that rounds beyond the largest finite
// extended value raises the overflow failure.  A zero v stays as it is for
// every n.
Extended ScaleByPowerOfTen(Extended v, std::int32_t n);

}  // namespace vektor::console
