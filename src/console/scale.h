#pragma once

#include <cstdint>

#include "console/extended.h"

namespace vektor::console {

// T(k) = 10^k rounded to the nearest extended value; exact up to 10^27.
inline constexpr Extended kPowersOfTen[32] = {
    0x8000000000000000P-63L,  // 1e0
    0xA000000000000000P-60L,  // 1e1
    0xC800000000000000P-57L,  // 1e2
    0xFA00000000000000P-54L,  // 1e3
    0x9C40000000000000P-50L,  // 1e4
    0xC350000000000000P-47L,  // 1e5
    0xF424000000000000P-44L,  // 1e6
    0x9896800000000000P-40L,  // 1e7
    0xBEBC200000000000P-37L,  // 1e8
    0xEE6B280000000000P-34L,  // 1e9
    0x9502F90000000000P-30L,  // 1e10
    0xBA43B74000000000P-27L,  // 1e11
    0xE8D4A51000000000P-24L,  // 1e12
    0x9184E72A00000000P-20L,  // 1e13
    0xB5E620F480000000P-17L,  // 1e14
    0xE35FA931A0000000P-14L,  // 1e15
    0x8E1BC9BF04000000P-10L,  // 1e16
    0xB1A2BC2EC5000000P-7L,  // 1e17
    0xDE0B6B3A76400000P-4L,  // 1e18
    0x8AC7230489E80000P+0L,  // 1e19
    0xAD78EBC5AC620000P+3L,  // 1e20
    0xD8D726B7177A8000P+6L,  // 1e21
    0x878678326EAC9000P+10L,  // 1e22
    0xA968163F0A57B400P+13L,  // 1e23
    0xD3C21BCECCEDA100P+16L,  // 1e24
    0x84595161401484A0P+20L,  // 1e25
    0xA56FA5B99019A5C8P+23L,  // 1e26
    0xCECB8F27F4200F3AP+26L,  // 1e27
    0x813F3978F8940984P+30L,  // 1e28
    0xA18F07D736B90BE5P+33L,  // 1e29
    0xC9F2C9CD04674EDFP+36L,  // 1e30
    0xFC6F7C4045812296P+39L,  // 1e31
};

// 10^k for 0 <= k <= kExactPowerLimit is exact, so scaling by it is a single
// product or quotient.
inline constexpr std::int32_t kExactPowerLimit = 27;

// From this power of ten on, scaling gives infinity (upwards) or zero
// (downwards) without arithmetic.
inline constexpr std::int32_t kScaleLimit = 5120;

// v × 10^n, rounded after each of at most three products (or quotients) by
// tabled powers of ten.  A product that rounds beyond the largest finite
// extended value raises the overflow failure.  A zero v stays as it is for
// every n.
Extended ScaleByPowerOfTen(Extended v, std::int32_t n);

}  // namespace vektor::console
