// Multiplication of an extended real by a power of ten, with 56 rounded
// powers of ten as constants.
#include "number/scale.h"

namespace vektor::number {
namespace {

// T(32 i) for i = 1 .. 15.
constexpr Extended kPowers32[15] = {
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
constexpr Extended kPowers512[9] = {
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

}  // namespace

Extended ScaleByPowerOfTen(Extended v, std::int32_t n) {
    if (n == 0 || v == kExtendedZero) return v;
    if (n >= kScaleLimit) return kExtendedInfinity;
    if (n <= -kScaleLimit) return kExtendedZero;
    std::int32_t m = n > 0 ? n : -n;
    Extended low = kPowersOfTen[m % 32];
    std::int32_t middle = (m / 32) % 16;
    std::int32_t high = m / 512;
    if (n > 0) {
        v = MultiplyChecked(v, low);
        if (middle != 0) v = MultiplyChecked(v, kPowers32[middle - 1]);
        if (high != 0) v = MultiplyChecked(v, kPowers512[high - 1]);
    } else {
        // Quotients by powers of ten never overflow; below the normal range
        // they become subnormal or zero.
        v = v / low;
        if (middle != 0) v = v / kPowers32[middle - 1];
        if (high != 0) v = v / kPowers512[high - 1];
    }
    return v;
}

}  // namespace vektor::number
