// Multiplication of an extended real by a power of ten, with the 56 rounded
// powers of ten of scale.h as constants.
#include "number/scale.h"

namespace vektor::number {

Extended ScaleByTabledPowers(Extended v, std::int32_t n) {
    if (v == kExtendedZero) return v;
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
