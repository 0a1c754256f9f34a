// Operand pairs for comparing the software extended type with the x87 unit,
// steered to where the results are decided; the fuzz target and the test
// vector generator draw them the same way.
//
// A pair starts as two raw 80-bit patterns and a shape byte with a number
// delta.  The shape's two middle bits shape the significands: few bits set
// (exact products and ties), the double store's tie in the last 11 bits,
// long runs of ones or zeros.  Its low four bits then place the exponents
// (setting some significands again): a few places apart (sums and
// cancellation), 64 to 127 places apart (differences whose rounding only the
// sticky bit decides), products and quotients at the borders of the normal
// range and of the format (subnormal results, overflow), values at double's
// borders (the double store), integers up to 2^70.  Its top two
// bits replace one operand or both by a special one: a zero, an infinity, a
// quiet or signalling NaN, a NaN with the other operand's significand, the
// default NaN, an encoding that the unit does not support (a
// pseudo-infinity, a pseudo-NaN, an unnormal), or a pseudo-denormal
// (exponent 0 with the integer bit set, which the unit reads as if its
// exponent were 1), beside one at times its normal twin (exponent 1, the
// same significand).
#pragma once

#include <cstdint>

namespace vektor::testing {

struct Pattern {
    std::uint16_t signAndExponent;
    std::uint64_t significand;
};

inline constexpr std::uint64_t kPatternIntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kPatternQuietBit = std::uint64_t{1} << 62;

// A finite value or an infinity with this sign, exponent and significand:
// the integer bit set exactly when the exponent is not 0.
inline Pattern Canonical(std::uint16_t signAndExponent, std::uint64_t significand) {
    std::uint16_t biased = signAndExponent & 0x7FFF;
    if (biased == 0x7FFF) return {signAndExponent, kPatternIntegerBit};
    if (biased == 0) return {signAndExponent, significand & ~kPatternIntegerBit};
    return {signAndExponent, significand | kPatternIntegerBit};
}

inline std::uint16_t WithExponent(std::uint16_t signAndExponent, std::int64_t biased) {
    if (biased < 0) biased = 0;
    if (biased > 0x7FFE) biased = 0x7FFE;
    return static_cast<std::uint16_t>((signAndExponent & 0x8000) | biased);
}

// p made into the special operand of this kind (0 to 7); other is the pair's
// other operand.
inline Pattern Special(Pattern p, Pattern other, unsigned kind) {
    auto sign = static_cast<std::uint16_t>(p.signAndExponent & 0x8000);
    auto nan = static_cast<std::uint16_t>(sign | 0x7FFF);
    std::uint64_t fraction = p.significand & (kPatternQuietBit - 1);
    switch (kind & 7) {
        case 0:
            return {sign, 0};  // a zero
        case 1:
            return {nan, kPatternIntegerBit};  // an infinity
        case 2:
            return {nan, kPatternIntegerBit | kPatternQuietBit | fraction};  // a quiet NaN
        case 3:
            return {nan, kPatternIntegerBit | (fraction != 0 ? fraction : 1)};  // a signalling NaN
        case 4:  // a NaN with the other's significand: equal payloads when both are NaNs
            return {nan, other.significand | kPatternIntegerBit |
                             ((other.significand & ~kPatternIntegerBit) != 0 ? 0 : kPatternQuietBit)};
        case 5:
            return {0xFFFF, kPatternIntegerBit | kPatternQuietBit};  // the default NaN
        case 6:
            // a pseudo-infinity (a quarter of them) or a pseudo-NaN
            return {nan, (p.significand & 3) == 0 ? 0 : p.significand & ~kPatternIntegerBit};
        default:
            if ((p.significand & 2) == 0) {  // an unnormal: an exponent without the integer bit
                return {WithExponent(p.signAndExponent, (p.signAndExponent & 0x7FFF) | 1), p.significand >> 1};
            }
            return {sign, p.significand | kPatternIntegerBit};  // a pseudo-denormal: exponent 0, the integer bit set
    }
}

// When p is a pseudo-denormal, partner is made, a quarter of the time each,
// its normal twin (exponent 1, the same significand: equal in the unit) or
// a zero (the sum that gives p back).
inline void PartnerOfPseudoDenormal(Pattern& partner, Pattern p, std::int64_t delta) {
    bool pseudoDenormal = (p.signAndExponent & 0x7FFF) == 0 && (p.significand & kPatternIntegerBit) != 0;
    if (!pseudoDenormal || ((delta >> 23) & 1) == 0) return;
    auto sign = static_cast<std::uint16_t>(partner.signAndExponent & 0x8000);
    if (((delta >> 15) & 1) != 0) {
        partner = {static_cast<std::uint16_t>(sign | 1), p.significand};
    } else {
        partner = {sign, 0};
    }
}

// Shapes the pair (a, b) by the bits of shape and by delta (at least 24
// bits); see the head of the file.
inline void Shape(Pattern& a, Pattern& b, std::uint8_t shape, std::int64_t delta) {
    switch ((shape >> 4) & 0x3) {
        case 0:
            break;
        case 1:  // few bits: exact products, ties
            a.significand = kPatternIntegerBit | (std::uint64_t{1} << (delta & 63)) | (a.significand & 1);
            b.significand = kPatternIntegerBit | (std::uint64_t{1} << ((delta >> 6) & 63));
            break;
        case 2:  // the double store's tie and its neighbours
            a.significand = (a.significand & ~std::uint64_t{0x7FF}) | (0x3FF + (delta & 3));
            break;
        case 3:  // long runs of ones or zeros
            a.significand = (delta & 1) != 0 ? ~std::uint64_t{0} << (delta & 63) : a.significand >> (delta & 63);
            b.significand = ~(b.significand >> ((delta >> 6) & 63));
            break;
    }
    std::int64_t ea = a.signAndExponent & 0x7FFF;
    std::int64_t d = delta % 80 - 40;
    switch (shape & 0x0F) {
        case 0:
        case 1:
            break;  // as they come
        case 2:
            b.signAndExponent = WithExponent(b.signAndExponent, ea + d);  // sums, near 1 quotients
            break;
        case 3:
            b.signAndExponent = WithExponent(b.signAndExponent, 16384 - ea + d);  // a × b near the subnormals
            break;
        case 4:
            b.signAndExponent = WithExponent(b.signAndExponent, 49149 - ea + d);  // a × b near overflow
            break;
        case 5:
            b.signAndExponent = WithExponent(b.signAndExponent, ea + 16382 + d);  // a / b near the subnormals
            break;
        case 6:
            b.signAndExponent = WithExponent(b.signAndExponent, ea - 16383 + d);  // a / b near overflow
            break;
        case 7:
            a.signAndExponent = WithExponent(a.signAndExponent, 16383 + 1024 + d);  // double's overflow border
            break;
        case 8:
            a.signAndExponent = WithExponent(a.signAndExponent, 16383 - 1022 - 52 + d);  // double's subnormals
            break;
        case 9:
            a.signAndExponent = WithExponent(a.signAndExponent, 16383 - 1022 + d);  // double's smallest normal
            break;
        case 10:
            a.signAndExponent = WithExponent(a.signAndExponent, d + 40);  // the format's subnormals
            b.signAndExponent = WithExponent(b.signAndExponent, (delta >> 8) % 80);
            break;
        case 11:
            a.signAndExponent = WithExponent(a.signAndExponent, 16383 + (delta % 70));  // integers up to 2^70
            break;
        case 12:
        case 13: {
            // Far sums: b 64 to 127 places below a, mostly 65, where a at the
            // bottom of its binade less b is a tie or just above one, and
            // only the bits that the shift pushed out tell which.
            std::int64_t distance = 64 + (((delta >> 12) & 1) != 0 ? 1 : (delta >> 13) % 64);
            b.signAndExponent = WithExponent(b.signAndExponent, ea - distance);
            if (((delta >> 20) & 1) == 0) a.significand = kPatternIntegerBit;
            if (((delta >> 21) & 1) == 0) b.significand = kPatternIntegerBit | (delta & 3);
            break;
        }
        default:
            b.signAndExponent = WithExponent(b.signAndExponent, ea + d % 3);
            break;
    }
    a = Canonical(a.signAndExponent, a.significand);
    b = Canonical(b.signAndExponent, b.significand);
    switch (shape >> 6) {
        case 2:
            a = Special(a, b, static_cast<unsigned>(delta >> 16));
            PartnerOfPseudoDenormal(b, a, delta);
            break;
        case 3:
            b = Special(b, a, static_cast<unsigned>(delta >> 19));
            if (((delta >> 22) & 1) != 0) {
                a = Special(a, b, static_cast<unsigned>(delta >> 16));
            } else {
                PartnerOfPseudoDenormal(a, b, delta);
            }
            break;
        default:
            break;  // half the pairs: two numbers
    }
}

inline std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The next shaped pair from the generator state.
inline void DrawPair(std::uint64_t& state, Pattern& a, Pattern& b) {
    std::uint64_t bits = SplitMix(state);
    a = {static_cast<std::uint16_t>(bits), SplitMix(state)};
    b = {static_cast<std::uint16_t>(bits >> 16), SplitMix(state)};
    Shape(a, b, static_cast<std::uint8_t>(bits >> 32), static_cast<std::int64_t>((bits >> 40) & 0xFFFFFF));
}

}  // namespace vektor::testing
