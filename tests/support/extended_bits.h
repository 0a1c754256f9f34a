// The bit pattern of an extended value, for exact comparisons in tests: the
// sign and 15-bit biased exponent, and the 64-bit significand with its
// integer bit.  The hardware type's pattern is worked out from its value
// (frexp), not read from memory.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "number/extended.h"

namespace vektor::testing {

struct ExtendedBits {
    std::uint16_t signAndExponent;
    std::uint64_t significand;  // leading bit included

    bool operator==(const ExtendedBits&) const = default;
};

inline ExtendedBits BitsOf(console::SoftExtended x) {
    return {x.signAndExponent, x.significand};
}

#if VEKTOR_HAVE_X87_EXTENDED
inline ExtendedBits BitsOf(long double x) {
    std::uint16_t sign = std::signbit(x) ? 0x8000 : 0;
    if (std::isnan(x)) {
        // The payload is not a value; what a store to double keeps of it (the
        // leading 52 bits of the fraction, made quiet) stands in for it.
        double narrowed = static_cast<double>(x);
        std::uint64_t bits;
        std::memcpy(&bits, &narrowed, sizeof bits);
        return {static_cast<std::uint16_t>(sign | 0x7FFF),
                (std::uint64_t{1} << 63) | ((bits & ((std::uint64_t{1} << 52) - 1)) << 11)};
    }
    if (std::isinf(x)) return {static_cast<std::uint16_t>(sign | 0x7FFF), std::uint64_t{1} << 63};
    if (x == 0) return {sign, 0};
    int e = 0;
    long double m = std::frexp(std::fabs(x), &e);  // |x| = m × 2^e, 1/2 <= m < 1
    auto significand = static_cast<std::uint64_t>(std::ldexp(m, 64));
    std::int32_t biased = e - 1 + 16383;
    if (biased <= 0) {  // subnormal: the significand × 2^-16445
        significand >>= 1 - biased;
        biased = 0;
    }
    return {static_cast<std::uint16_t>(sign | biased), significand};
}

// The long double with this pattern.  Patterns that no arithmetic yields
// (unnormals, pseudo-infinities) can only be written byte by byte.
inline long double X87FromBits(std::uint16_t signAndExponent, std::uint64_t significand) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &signAndExponent, 2);
    long double x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}
#endif

// The extended value that a double widens to.
inline ExtendedBits BitsOf(double d) {
    return BitsOf(console::ExtendedFromDouble(d));
}

// The Extended with this pattern.
inline console::Extended FromBits(std::uint16_t signAndExponent, std::uint64_t significand) {
#if defined(VEKTOR_EXTENDED_SOFTWARE)
    return {significand, signAndExponent};
#else
    return X87FromBits(signAndExponent, significand);
#endif
}

inline std::ostream& operator<<(std::ostream& os, const ExtendedBits& b) {
    char text[48];
    std::snprintf(text, sizeof text, "%04X:%016llX", b.signAndExponent, static_cast<unsigned long long>(b.significand));
    return os << text;
}

}  // namespace vektor::testing
