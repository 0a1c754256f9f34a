#pragma once

#include <cstdint>

#include "number/extended.h"

namespace vektor::number {

// The factors of the scaling, 56 in all in the three tables that follow.
// T(k) = 10^k rounded to the nearest extended value; exact up to 10^27 (a
// test recomputes every entry).  This one holds T(k) for k = 0 .. 31.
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

// T(32 i) for i = 1 .. 15.
inline constexpr Extended kPowers32[15] = {
    MakeExtended(0x9DC5ADA82B70B59Eull, 43),    // 1e32
    MakeExtended(0xC2781F49FFCFA6D5ull, 149),   // 1e64
    MakeExtended(0xEFB3AB16C59B14A3ull, 255),   // 1e96
    MakeExtended(0x93BA47C980E98CE0ull, 362),   // 1e128
    MakeExtended(0xB616A12B7FE617AAull, 468),   // 1e160
    MakeExtended(0xE070F78D3927556Bull, 574),   // 1e192
    MakeExtended(0x8A5296FFE33CC930ull, 681),   // 1e224
    MakeExtended(0xAA7EEBFB9DF9DE8Eull, 787),   // 1e256
    MakeExtended(0xD226FC195C6A2F8Cull, 893),   // 1e288
    MakeExtended(0x81842F29F2CCE376ull, 1000),  // 1e320
    MakeExtended(0x9FA42700DB900AD2ull, 1106),  // 1e352
    MakeExtended(0xC4C5E310AEF8AA17ull, 1212),  // 1e384
    MakeExtended(0xF28A9C07E9B09C59ull, 1318),  // 1e416
    MakeExtended(0x957A4AE1EBF7F3D4ull, 1425),  // 1e448
    MakeExtended(0xB83ED8DC0795A262ull, 1531),  // 1e480
};

// T(512 i) for i = 1 .. 9.
inline constexpr Extended kPowers512[9] = {
    MakeExtended(0xE319A0AEA60E91C7ull, 1637),   // 1e512
    MakeExtended(0xC976758681750C17ull, 3338),   // 1e1024
    MakeExtended(0xB2B8353B3993A7E4ull, 5039),   // 1e1536
    MakeExtended(0x9E8B3B5DC53D5DE5ull, 6740),   // 1e2048
    MakeExtended(0x8CA554C020A1F0A6ull, 8441),   // 1e2560
    MakeExtended(0xF9895D25D88B5A8Bull, 10141),  // 1e3072
    MakeExtended(0xDD5DC8A2BF27F3F8ull, 11842),  // 1e3584
    MakeExtended(0xC46052028A20979Bull, 13543),  // 1e4096
    MakeExtended(0xAE3511626ED559F0ull, 15244),  // 1e4608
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
Extended ScaleByTabledPowers(Extended v, std::int32_t n);

// The same, with the most frequent case made in place: for |n| up to
// kExactPowerLimit, the one product or quotient by the exact 10^|n| that
// ScaleByTabledPowers would make.
inline Extended ScaleByPowerOfTen(Extended v, std::int32_t n) {
    if (n >= 0 && n <= kExactPowerLimit) return MultiplyChecked(v, kPowersOfTen[n]);
    if (n < 0 && n >= -kExactPowerLimit) return v / kPowersOfTen[-n];
    return ScaleByTabledPowers(v, n);
}

}  // namespace vektor::number
