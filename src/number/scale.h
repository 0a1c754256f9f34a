#pragma once

#include <cstdint>

#include "number/extended.h"

namespace vektor::number {

// T(k) = 10^k rounded to the nearest extended value; exact up to 10^27.
inline constexpr Extended kPowersOfTen[32] = {
    MakeExtended(0x8000000000000000ull, -63),  // 1e0
    MakeExtended(0xA000000000000000ull, -60),  // 1e1
    MakeExtended(0xC800000000000000ull, -57),  // 1e2
    MakeExtended(0xFA00000000000000ull, -54),  // 1e3
    MakeExtended(0x9C40000000000000ull, -50),  // 1e4
    MakeExtended(0xC350000000000000ull, -47),  // 1e5
    MakeExtended(0xF424000000000000ull, -44),  // 1e6
    MakeExtended(0x9896800000000000ull, -40),  // 1e7
    MakeExtended(0xBEBC200000000000ull, -37),  // 1e8
    MakeExtended(0xEE6B280000000000ull, -34),  // 1e9
    MakeExtended(0x9502F90000000000ull, -30),  // 1e10
    MakeExtended(0xBA43B74000000000ull, -27),  // 1e11
    MakeExtended(0xE8D4A51000000000ull, -24),  // 1e12
    MakeExtended(0x9184E72A00000000ull, -20),  // 1e13
    MakeExtended(0xB5E620F480000000ull, -17),  // 1e14
    MakeExtended(0xE35FA931A0000000ull, -14),  // 1e15
    MakeExtended(0x8E1BC9BF04000000ull, -10),  // 1e16
    MakeExtended(0xB1A2BC2EC5000000ull, -7),   // 1e17
    MakeExtended(0xDE0B6B3A76400000ull, -4),   // 1e18
    MakeExtended(0x8AC7230489E80000ull, 0),    // 1e19
    MakeExtended(0xAD78EBC5AC620000ull, 3),    // 1e20
    MakeExtended(0xD8D726B7177A8000ull, 6),    // 1e21
    MakeExtended(0x878678326EAC9000ull, 10),   // 1e22
    MakeExtended(0xA968163F0A57B400ull, 13),   // 1e23
    MakeExtended(0xD3C21BCECCEDA100ull, 16),   // 1e24
    MakeExtended(0x84595161401484A0ull, 20),   // 1e25
    MakeExtended(0xA56FA5B99019A5C8ull, 23),   // 1e26
    MakeExtended(0xCECB8F27F4200F3Aull, 26),   // 1e27
    MakeExtended(0x813F3978F8940984ull, 30),   // 1e28
    MakeExtended(0xA18F07D736B90BE5ull, 33),   // 1e29
    MakeExtended(0xC9F2C9CD04674EDFull, 36),   // 1e30
    MakeExtended(0xFC6F7C4045812296ull, 39),   // 1e31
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

}  // namespace vektor::number
