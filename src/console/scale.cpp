// Multiplication of an extended real by a power of ten, with 56 rounded
// powers of ten as constants.
#include "console/scale.h"

#include <limits>

namespace vektor::console {
namespace {

// T(32 i) for i = 1 .. 15.
constexpr Extended kPowers32[15] = {
    0x9DC5ADA82B70B59EP+43L,  // 1e32
    0xC2781F49FFCFA6D5P+149L,  // 1e64
    0xEFB3AB16C59B14A3P+255L,  // 1e96
    0x93BA47C980E98CE0P+362L,  // 1e128
    0xB616A12B7FE617AAP+468L,  // 1e160
    0xE070F78D3927556BP+574L,  // 1e192
    0x8A5296FFE33CC930P+681L,  // 1e224
    0xAA7EEBFB9DF9DE8EP+787L,  // 1e256
    0xD226FC195C6A2F8CP+893L,  // 1e288
    0x81842F29F2CCE376P+1000L,  // 1e320
    0x9FA42700DB900AD2P+1106L,  // 1e352
    0xC4C5E310AEF8AA17P+1212L,  // 1e384
    0xF28A9C07E9B09C59P+1318L,  // 1e416
    0x957A4AE1EBF7F3D4P+1425L,  // 1e448
    0xB83ED8DC0795A262P+1531L,  // 1e480
};

// T(512 i) for i = 1 .. 9.
constexpr Extended kPowers512[9] = {
    0xE319A0AEA60E91C7P+1637L,  // 1e512
    0xC976758681750C17P+3338L,  // 1e1024
    0xB2B8353B3993A7E4P+5039L,  // 1e1536
    0x9E8B3B5DC53D5DE5P+6740L,  // 1e2048
    0x8CA554C020A1F0A6P+8441L,  // 1e2560
    0xF9895D25D88B5A8BP+10141L,  // 1e3072
    0xDD5DC8A2BF27F3F8P+11842L,  // 1e3584
    0xC46052028A20979BP+13543L,  // 1e4096
    0xAE3511626ED559F0P+15244L,  // 1e4608
};

}  // namespace

Extended ScaleByPowerOfTen(Extended v, std::int32_t n) {
    if (n == 0 || v == 0) return v;
    if (n >= kScaleLimit) return std::numeric_limits<Extended>::infinity();
    if (n <= -kScaleLimit) return 0.0L;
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

}  // namespace vektor::console
