// The bit pattern of an extended value, for exact comparisons in tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace vektor::testing {

struct ExtendedBits {
    std::uint16_t signAndExponent;
    std::uint64_t significand;  // leading bit included

    bool operator==(const ExtendedBits&) const = default;
};

inline ExtendedBits BitsOf(long double x) {
    unsigned char bytes[sizeof x];
    std::memcpy(bytes, &x, sizeof x);
    ExtendedBits bits;
    std::memcpy(&bits.significand, bytes, 8);
    std::memcpy(&bits.signAndExponent, bytes + 8, 2);
    return bits;
}

inline long double FromBits(std::uint16_t signAndExponent, std::uint64_t significand) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &signAndExponent, 2);
    long double x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

inline std::ostream& operator<<(std::ostream& os, const ExtendedBits& b) {
    char text[48];
    std::snprintf(text, sizeof text, "%04X:%016llX", b.signAndExponent, static_cast<unsigned long long>(b.significand));
    return os << text;
}

}  // namespace vektor::testing
