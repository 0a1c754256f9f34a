// The bit pattern of an extended value, for exact comparisons in tests: the
// sign and 15-bit biased exponent, and the 64-bit significand with its
// integer bit.  Only tests read the hardware type's memory this way.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>

#include "number/extended.h"

namespace vektor::testing {

inline constexpr double kInf = std::numeric_limits<double>::infinity();

struct ExtendedBits {
    std::uint16_t signAndExponent;
    std::uint64_t significand;  // leading bit included

    bool operator==(const ExtendedBits&) const = default;
};

inline ExtendedBits BitsOf(number::SoftExtended x) {
    return {x.signAndExponent, x.significand};
}

#if VEKTOR_HAVE_X87_EXTENDED
// The pattern as the unit stores it: the significand in the first 8 bytes,
// sign and exponent in the next 2 (little-endian), every bit of a NaN's
// payload included.
inline ExtendedBits BitsOf(long double x) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &x, sizeof x);
    ExtendedBits b;
    std::memcpy(&b.significand, bytes, 8);
    std::memcpy(&b.signAndExponent, bytes + 8, 2);
    return b;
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
    return BitsOf(number::ExtendedFromDouble(d));
}

// The Extended with this pattern.
inline number::Extended FromBits(std::uint16_t signAndExponent, std::uint64_t significand) {
#if VEKTOR_EXTENDED_SOFTWARE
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
