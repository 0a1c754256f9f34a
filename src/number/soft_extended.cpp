// The software extended arithmetic.  Each operation takes its operands apart
// into a sign, an unbiased exponent and a normalised significand, forms the
// result as a 128-bit significand, and rounds it once in RoundAndPack.  The
// 128 bits hold the exact result of a product, and of a sum or difference
// whose operands lie at most 64 places apart; for a quotient, and for a sum
// or difference of operands further apart, they hold the exact result's
// leading bits with every bit below them folded into the lowest, a sticky
// bit, which is all the rounding needs to round as the exact result would.
#include "number/soft_extended.h"

#include <bit>
#include <utility>

#include "number/bit_cast.h"
#include "number/uint128.h"
#include "platform/compiler.h"

namespace vektor::number {
namespace {

constexpr std::int32_t kMaxBiased = kSoftExponentMask;  // infinities and NaNs
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;  // one half of a unit, in the low word

constexpr SoftExtended Zero(bool negative) {
    return {0, negative ? kSoftSignBit : std::uint16_t{0}};
}
constexpr SoftExtended Infinity(bool negative) {
    return {kSoftIntegerBit, static_cast<std::uint16_t>((negative ? kSoftSignBit : 0) | kMaxBiased)};
}
// The default NaN of an invalid operation ("indefinite"): negative, quiet,
// with nothing else in its significand.
constexpr SoftExtended kIndefinite = {kSoftIntegerBit | kQuietBit, kSoftSignBit | kMaxBiased};

enum class Kind : std::uint8_t { Zero, Finite, Infinite, NaN };

// A value taken apart: for a finite one, |x| = significand × 2^(exponent − 63)
// with the significand's top bit set, subnormals normalised as well.
struct Parts {
    Kind kind;
    bool negative;
    std::int32_t exponent;
    std::uint64_t significand;
};

Parts Unpack(SoftExtended x) {
    bool negative = (x.signAndExponent & kSoftSignBit) != 0;
    std::int32_t biased = x.signAndExponent & kSoftExponentMask;
    std::uint64_t significand = x.significand;
    if (biased == kMaxBiased) {
        // Without the integer bit (a pseudo-infinity, a pseudo-NaN) the
        // processor takes it as an invalid operand, as an unnormal below.
        if ((significand & kSoftIntegerBit) == 0) return {Kind::NaN, true, 0, kIndefinite.significand};
        return {significand == kSoftIntegerBit ? Kind::Infinite : Kind::NaN, negative, 0, significand};
    }
    if (biased == 0) {
        if (significand == 0) return {Kind::Zero, negative, 0, 0};
        // A subnormal is significand × 2^(1 − bias − 63).
        auto shift = std::countl_zero(significand);
        return {Kind::Finite, negative, 1 - kSoftExponentBias - shift, significand << shift};
    }
    // An exponent without the integer bit (an unnormal) is no value the
    // processor computes with: it takes it as an invalid operand.
    if ((significand & kSoftIntegerBit) == 0) return {Kind::NaN, true, 0, kIndefinite.significand};
    return {Kind::Finite, negative, biased - kSoftExponentBias, significand};
}

// Rounds (high + low / 2^64) × 2^(exponent − 63), high with its top bit set,
// to the format: to nearest, ties to even, subnormal below the normal range,
// infinite above it.
inline SoftExtended RoundAndPack(bool negative, std::int32_t exponent, UInt128 significand) {
    std::int32_t biased = exponent + kSoftExponentBias;
    if (biased <= 0) [[unlikely]] {
        // Below the normal range the unit in the last place stays 2^-16445.
        significand = ShiftRightSticky(significand, static_cast<std::uint32_t>(1 - biased));
        biased = 0;
    }
    std::uint64_t high = significand.high;
    if (significand.low > kHalf || (significand.low == kHalf && (high & 1) != 0)) {
        ++high;
        // cppcheck-suppress knownConditionTrueFalse ; all ones + 1 wraps round to 0
        if (high == 0) {  // carried out of the significand: the next binade
            high = kSoftIntegerBit;
            ++biased;
        } else if (biased == 0 && high == kSoftIntegerBit) {  // rounded up to the smallest normal
            biased = 1;
        }
    }
    if (biased >= kMaxBiased) return Infinity(negative);
    return {high, static_cast<std::uint16_t>((negative ? kSoftSignBit : 0) | biased)};
}

// A finite value packed again, exactly.  It is the operand itself but for a
// pseudo-denormal (exponent 0 with the integer bit set), which the unit
// reads as if its exponent were 1 and gives back in that form.
inline SoftExtended Repack(const Parts& x) {
    return RoundAndPack(x.negative, x.exponent, {x.significand, 0});
}

// Both operands normal: the significands' integer bits set, the exponents
// neither 0 nor 0x7FFF.
inline bool BothNormal(SoftExtended x, SoftExtended y) {
    auto bx = static_cast<std::uint32_t>(x.signAndExponent & kSoftExponentMask) - 1;
    auto by = static_cast<std::uint32_t>(y.signAndExponent & kSoftExponentMask) - 1;
    return bx < kMaxBiased - 1 && by < kMaxBiased - 1 && (x.significand & y.significand & kSoftIntegerBit) != 0;
}

// The parts of a normal value.
inline Parts NormalParts(SoftExtended x) {
    return {Kind::Finite, SignBit(x), (x.signAndExponent & kSoftExponentMask) - kSoftExponentBias, x.significand};
}

SoftExtended Quiet(SoftExtended nan) {
    return {nan.significand | kQuietBit, nan.signAndExponent};
}

// The NaN that an operation with a NaN operand yields: a quiet NaN operand
// before a signalling one, else the larger significand, and of two equal
// significands the positive NaN; made quiet.
SoftExtended PropagateNan(SoftExtended a, SoftExtended b) {
    bool aNan = IsNan(a), bNan = IsNan(b);
    if (aNan && bNan) {
        bool aQuiet = (a.significand & kQuietBit) != 0, bQuiet = (b.significand & kQuietBit) != 0;
        if (aQuiet != bQuiet) return aQuiet ? a : b;
        if (a.significand != b.significand) return Quiet(a.significand > b.significand ? a : b);
        return Quiet(SignBit(a) ? b : a);
    }
    return Quiet(aNan ? a : b);
}

// Whether an x that IsNan takes is a NaN as the processor has it, with the
// integer bit set (exponent all ones and a fraction that is not zero, as
// IsNan has found); the others are encodings the processor does not support.
bool IsSupportedNan(SoftExtended x) {
    return (x.significand & kSoftIntegerBit) != 0;
}

// The result of an operation with an operand that is no number: the NaN
// operand passed on, or for an encoding the processor does not support (an
// invalid operand) the default NaN.
SoftExtended NanResult(SoftExtended x, SoftExtended y) {
    bool unsupported = (IsNan(x) && !IsSupportedNan(x)) || (IsNan(y) && !IsSupportedNan(y));
    return unsupported ? kIndefinite : PropagateNan(x, y);
}

// |a| + |b| or |a| − |b| for finite a and b with |a| >= |b|, the result
// taking a's sign.
SoftExtended AddMagnitudes(const Parts& a, const Parts& b, bool subtract) {
    auto distance = static_cast<std::uint32_t>(a.exponent - b.exponent);
    UInt128 smaller = {b.significand, 0};
    if (distance != 0) smaller = ShiftRightSticky(smaller, distance);
    std::int32_t exponent = a.exponent;
    UInt128 sum;
    if (!subtract) {
        sum.low = smaller.low;
        sum.high = a.significand + smaller.high;
        if (sum.high < a.significand) {  // carry: one binade up
            sum = ShiftRightSticky(sum, 1);
            sum.high |= kSoftIntegerBit;
            ++exponent;
        }
    } else {
        sum.low = 0 - smaller.low;
        // cppcheck-suppress knownConditionTrueFalse ; smaller.low takes any value
        sum.high = a.significand - smaller.high - (smaller.low != 0 ? 1 : 0);
        if (sum.high == 0 && sum.low == 0) return Zero(false);  // exact cancellation gives +0
        // Normalise.  A shift of more than one place happens only for a
        // distance of at most 1, where nothing was folded into the sticky
        // bit and the difference is exact.
        // The high half is 0 only there, when the difference is the one bit
        // that a distance of 1 shifted into the low half, its top bit: a
        // shift of exactly 64.
        if (sum.high == 0) {
            sum = {sum.low, 0};
            exponent -= 64;
        }
        auto shift = std::countl_zero(sum.high);
        if (shift > 0) sum = {(sum.high << shift) | (sum.low >> (64 - shift)), sum.low << shift};
        exponent -= shift;
    }
    return RoundAndPack(a.negative, exponent, sum);
}

// a + b for finite, non-zero a and b.
inline SoftExtended AddFinite(const Parts& a, const Parts& b) {
    bool aLarger = a.exponent != b.exponent ? a.exponent > b.exponent : a.significand >= b.significand;
    bool subtract = a.negative != b.negative;
    return aLarger ? AddMagnitudes(a, b, subtract) : AddMagnitudes(b, a, subtract);
}

// a + b with an operand that is not normal.
VEKTOR_NOINLINE SoftExtended AddOther(SoftExtended x, SoftExtended y) {
    Parts a = Unpack(x), b = Unpack(y);
    if (a.kind == Kind::NaN || b.kind == Kind::NaN) return NanResult(x, y);
    if (a.kind == Kind::Infinite || b.kind == Kind::Infinite) {
        if (a.kind == Kind::Infinite && b.kind == Kind::Infinite && a.negative != b.negative) return kIndefinite;
        return a.kind == Kind::Infinite ? x : y;
    }
    if (b.kind == Kind::Zero) {
        // x + 0 is x; the zeros add to −0 only when both are negative.
        return a.kind == Kind::Zero ? Zero(a.negative && b.negative) : Repack(a);
    }
    if (a.kind == Kind::Zero) return Repack(b);
    return AddFinite(a, b);
}

inline SoftExtended Add(SoftExtended x, SoftExtended y) {
    if (!BothNormal(x, y)) [[unlikely]] {
        return AddOther(x, y);
    }
    return AddFinite(NormalParts(x), NormalParts(y));
}

}  // namespace

SoftExtended operator+(SoftExtended a, SoftExtended b) {
    return Add(a, b);
}

SoftExtended operator-(SoftExtended a, SoftExtended b) {
    // A NaN b is passed on as it is, sign included.
    return Add(a, IsNan(b) ? b : -b);
}

namespace {

// The product of significands of at least 2^63 each, rounded.
inline SoftExtended RoundProduct(bool negative, std::int32_t exponent, std::uint64_t a, std::uint64_t b) {
    // The product is at least 2^126.
    UInt128 product = Multiply64(a, b);
    exponent += 1;
    if ((product.high & kSoftIntegerBit) == 0) {
        product = {(product.high << 1) | (product.low >> 63), product.low << 1};
        --exponent;
    }
    return RoundAndPack(negative, exponent, product);
}

// a × b with an operand that is not normal.
VEKTOR_NOINLINE SoftExtended MultiplyOther(SoftExtended x, SoftExtended y) {
    Parts a = Unpack(x), b = Unpack(y);
    bool negative = a.negative != b.negative;
    if (a.kind == Kind::NaN || b.kind == Kind::NaN) return NanResult(x, y);
    if (a.kind == Kind::Infinite || b.kind == Kind::Infinite) {
        if (a.kind == Kind::Zero || b.kind == Kind::Zero) return kIndefinite;  // 0 × infinity
        return Infinity(negative);
    }
    if (a.kind == Kind::Zero || b.kind == Kind::Zero) return Zero(negative);
    return RoundProduct(negative, a.exponent + b.exponent, a.significand, b.significand);
}

}  // namespace

SoftExtended operator*(SoftExtended x, SoftExtended y) {
    if (!BothNormal(x, y)) [[unlikely]] {
        return MultiplyOther(x, y);
    }
    return RoundProduct(
        SignBit(x) != SignBit(y),
        (x.signAndExponent & kSoftExponentMask) + (y.signAndExponent & kSoftExponentMask) - 2 * kSoftExponentBias,
        x.significand, y.significand);
}

SoftExtended operator/(SoftExtended x, SoftExtended y) {
    Parts a = Unpack(x), b = Unpack(y);
    bool negative = a.negative != b.negative;
    if (a.kind == Kind::NaN || b.kind == Kind::NaN) return NanResult(x, y);
    if (a.kind == Kind::Infinite) return b.kind == Kind::Infinite ? kIndefinite : Infinity(negative);
    if (b.kind == Kind::Infinite) return Zero(negative);
    if (b.kind == Kind::Zero) return a.kind == Kind::Zero ? kIndefinite : Infinity(negative);
    if (a.kind == Kind::Zero) return Zero(negative);
    // The quotient's 64 leading bits: a·2^63 / b when a >= b, a·2^64 / b
    // otherwise, either way in [2^63, 2^64).
    std::int32_t exponent = a.exponent - b.exponent;
    UInt128 dividend = {a.significand, 0};
    if (a.significand >= b.significand) {
        dividend = {a.significand >> 1, a.significand << 63};
    } else {
        --exponent;
    }
    QuotientAndRemainder q = Divide128By64(dividend, b.significand);
    // What the remainder r adds below the quotient's last bit, as far as
    // rounding cares: nothing, less than one half, or more than one half.
    // Never exactly one half: 2r = b would make 2 × dividend = (2q + 1) × b,
    // and the dividend is a's significand times a power of two, so the odd
    // number 2q + 1 would divide the odd part of a's significand, which is
    // below 2^64, while 2q + 1 > 2^64.  (So the test below reads the same
    // with >= for >.)  A quotient that ties does arise below the normal
    // range, where RoundAndPack rounds at a place above the quotient's last
    // bit: the tie is then in the quotient's own bits, with r = 0, and any
    // r != 0 must still count there, as the sticky bit that breaks it.
    std::uint64_t below = 0;
    if (q.remainder != 0) below = q.remainder > b.significand - q.remainder ? kHalf | 1 : 1;  // 2r > b without overflow
    return RoundAndPack(negative, exponent, {q.quotient, below});
}

namespace {

// The magnitude of a number as a key that orders as the values do: the
// biased exponent, 1 for the subnormals, and the significand.  A
// pseudo-denormal (exponent 0 with the integer bit set) thus weighs as the
// normal with exponent 1 and the same significand, as in the unit; the two
// zeros have the same key.
using Magnitude = std::pair<std::uint32_t, std::uint64_t>;  // exponent, significand

Magnitude MagnitudeOf(SoftExtended x) {
    std::uint32_t biased = x.signAndExponent & kSoftExponentMask;
    return {biased != 0 ? biased : 1, x.significand};
}

}  // namespace

bool operator==(SoftExtended a, SoftExtended b) {
    if (IsNan(a) || IsNan(b)) return false;
    Magnitude ma = MagnitudeOf(a), mb = MagnitudeOf(b);
    if (ma.second == 0 && mb.second == 0) return true;  // +0 == −0
    return SignBit(a) == SignBit(b) && ma == mb;
}

bool operator<(SoftExtended a, SoftExtended b) {
    if (IsNan(a) || IsNan(b) || a == b) return false;
    bool aNegative = SignBit(a), bNegative = SignBit(b);
    bool aIsZero = (a.signAndExponent & kSoftExponentMask) == 0 && a.significand == 0;
    bool bIsZero = (b.signAndExponent & kSoftExponentMask) == 0 && b.significand == 0;
    if (aIsZero) return !bNegative;
    if (bIsZero) return aNegative;
    if (aNegative != bNegative) return aNegative;
    bool aSmaller = MagnitudeOf(a) < MagnitudeOf(b);
    return aNegative ? !aSmaller : aSmaller;
}

SoftExtended SoftFromInteger(std::uint64_t u) {
    if (u == 0) return Zero(false);
    auto shift = std::countl_zero(u);
    return {u << shift, static_cast<std::uint16_t>(kSoftExponentBias + 63 - shift)};
}

SoftExtended SoftFromDouble(double d) {
    constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;
    auto bits = BitCast<std::uint64_t>(d);
    bool negative = (bits >> 63) != 0;
    auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & kFractionMask;
    std::uint16_t sign = negative ? kSoftSignBit : 0;
    if (biased == 0x7FF) {
        if (fraction == 0) return Infinity(negative);
        // A signalling NaN is made quiet on the way in, as the processor's
        // load does.
        return {kSoftIntegerBit | kQuietBit | (fraction << 11), static_cast<std::uint16_t>(sign | kMaxBiased)};
    }
    if (biased == 0) {
        if (fraction == 0) return Zero(negative);
        // fraction × 2^-1074, normal in the extended format.
        auto shift = std::countl_zero(fraction);
        return {fraction << shift, static_cast<std::uint16_t>(sign | (kSoftExponentBias + 63 - 1074 - shift))};
    }
    return {kSoftIntegerBit | (fraction << 11), static_cast<std::uint16_t>(sign | (biased - 1023 + kSoftExponentBias))};
}

double SoftToDouble(SoftExtended x) {
    constexpr std::uint64_t kDoubleIntegerBit = std::uint64_t{1} << 52;
    Parts p = Unpack(x);
    std::uint64_t sign = p.negative ? std::uint64_t{1} << 63 : 0;
    if (p.kind == Kind::Zero) return BitCast<double>(sign);
    if (p.kind == Kind::Infinite) return BitCast<double>(sign | (std::uint64_t{0x7FF} << 52));
    if (p.kind == Kind::NaN) {  // the leading 52 bits of the fraction, quiet; the default NaN for an unsupported x
        return BitCast<double>(sign | (std::uint64_t{0x7FF} << 52) | kDoubleIntegerBit >> 1 |
                               ((p.significand >> 11) & (kDoubleIntegerBit - 1)));
    }
    // 53 bits stay: the significand moves 11 places right, and further below
    // the normal range of double.
    std::int32_t biased = p.exponent + 1023;
    std::uint32_t shift = biased >= 1 ? 11 : static_cast<std::uint32_t>(11 + 1 - biased);
    UInt128 kept = ShiftRightSticky({p.significand, 0}, shift);
    std::uint64_t m = kept.high;
    if (kept.low > kHalf || (kept.low == kHalf && (m & 1) != 0)) ++m;
    if (biased < 1) return BitCast<double>(sign | m);  // 2^52 here is the smallest normal
    if (m == kDoubleIntegerBit << 1) {
        m = kDoubleIntegerBit;
        ++biased;
    }
    if (biased >= 0x7FF) return BitCast<double>(sign | (std::uint64_t{0x7FF} << 52));
    return BitCast<double>(sign | (static_cast<std::uint64_t>(biased) << 52) | (m - kDoubleIntegerBit));
}

std::int32_t SoftBinaryExponent(SoftExtended x) {
    return Unpack(x).exponent;
}

std::uint64_t SoftIntegerValue(SoftExtended x) {
    Parts p = Unpack(x);
    if (p.kind != Kind::Finite || p.exponent < 0) return 0;
    if (p.exponent > 63) return ~std::uint64_t{0};  // out of range; the callers never ask
    return p.significand >> (63 - p.exponent);
}

}  // namespace vektor::number
