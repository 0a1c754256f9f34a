// The 80-bit extended real computed in software, for machines without an x87
// unit: the same format and, operation by operation, the same results as the
// processor's under round to nearest with ties to even, 64-bit precision and
// every fault masked.
//
// Format: a sign bit and a 15-bit biased exponent (bias 16383), and a 64-bit
// significand whose top bit is the integer bit, stored explicitly.  A normal
// value is significand × 2^(exponent − 16383 − 63); biased exponent 0 holds
// the subnormals, significand × 2^−16445; biased exponent 0x7FFF holds the
// infinities (significand 2^63) and the NaNs.  A pseudo-denormal, exponent 0
// with the integer bit set, is read as the processor reads it: as if its
// exponent were 1.  No operation yields one.
//
// Only what the conversions need is here: the four operations, comparisons,
// conversion from a 64-bit integer and to and from double, and the few
// questions (class, sign, binary exponent) that formatting asks.
#pragma once

#include <cstdint>

namespace vektor::number {

struct SoftExtended {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
};

inline constexpr std::uint16_t kSoftSignBit = 0x8000;
inline constexpr std::uint16_t kSoftExponentMask = 0x7FFF;
inline constexpr std::int32_t kSoftExponentBias = 16383;
inline constexpr std::uint64_t kSoftIntegerBit = std::uint64_t{1} << 63;

// significand × 2^exponent for a significand with its top bit set and a
// result in the normal range: the tables of constants are written this way.
constexpr SoftExtended MakeSoftExtended(std::uint64_t significand, std::int32_t exponent) {
    return {significand, static_cast<std::uint16_t>(exponent + 63 + kSoftExponentBias)};
}

SoftExtended operator+(SoftExtended a, SoftExtended b);
SoftExtended operator-(SoftExtended a, SoftExtended b);
SoftExtended operator*(SoftExtended x, SoftExtended y);
SoftExtended operator/(SoftExtended x, SoftExtended y);

constexpr SoftExtended operator-(SoftExtended a) {
    return {a.significand, static_cast<std::uint16_t>(a.signAndExponent ^ kSoftSignBit)};
}

// Comparisons as the processor makes them: a NaN is unordered (every
// comparison but != is false), the two zeros are equal, and so are a
// pseudo-denormal and the normal with exponent 1 and the same significand.
bool operator==(SoftExtended a, SoftExtended b);
bool operator<(SoftExtended a, SoftExtended b);
inline bool operator>(SoftExtended a, SoftExtended b) {
    return b < a;
}
inline bool operator<=(SoftExtended a, SoftExtended b) {
    return a < b || a == b;
}
inline bool operator>=(SoftExtended a, SoftExtended b) {
    return b <= a;
}

// NaNs, and with them the encodings that the processor does not support (a
// non-zero exponent without the integer bit): both compare unordered.
constexpr bool IsNan(SoftExtended x) {
    auto biased = x.signAndExponent & kSoftExponentMask;
    if (biased == kSoftExponentMask) return x.significand != kSoftIntegerBit;
    return biased != 0 && (x.significand & kSoftIntegerBit) == 0;
}
constexpr bool IsInf(SoftExtended x) {
    return (x.signAndExponent & kSoftExponentMask) == kSoftExponentMask && x.significand == kSoftIntegerBit;
}
constexpr bool SignBit(SoftExtended x) {
    return (x.signAndExponent & kSoftSignBit) != 0;
}
constexpr SoftExtended Abs(SoftExtended x) {
    return {x.significand, static_cast<std::uint16_t>(x.signAndExponent & kSoftExponentMask)};
}

// The value of u, exactly.
SoftExtended SoftFromInteger(std::uint64_t u);
// The value of d, exactly (every double is an extended value).
SoftExtended SoftFromDouble(double d);
// x rounded to double precision, to nearest with ties to even; subnormal
// doubles included, and a finite x beyond the largest double gives infinity.
double SoftToDouble(SoftExtended x);

// e with 2^e <= |x| < 2^(e+1), for a finite, non-zero x (subnormals too).
std::int32_t SoftBinaryExponent(SoftExtended x);
// The value of an integral x with 0 <= x < 2^64, all ones above (the digit
// generation's values lie below 2^63, as the processor's store needs).
std::uint64_t SoftIntegerValue(SoftExtended x);

}  // namespace vektor::number
