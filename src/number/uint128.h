// The two-word unsigned integers of the software extended arithmetic: a
// 64 × 64-bit product, a 128 / 64-bit quotient and shifts that keep track of
// the bits they push out.  The quotient and the shifts are written with
// 64-bit operations alone, the same code on every machine; the product uses
// the compiler's 128-bit integer where it has one, and four 32 × 32-bit
// products elsewhere (both give the same bits, and both are tested).
#pragma once

#include <cstdint>

#include "platform/compiler.h"

namespace vektor::number {

struct UInt128 {
    std::uint64_t high;
    std::uint64_t low;
};

// a × b, exactly, in four 32 × 32-bit products.
constexpr UInt128 Multiply64Portable(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLow32 = 0xFFFFFFFFu;
    std::uint64_t aLow = a & kLow32, aHigh = a >> 32;
    std::uint64_t bLow = b & kLow32, bHigh = b >> 32;
    std::uint64_t lowLow = aLow * bLow;
    std::uint64_t highLow = aHigh * bLow;
    std::uint64_t lowHigh = aLow * bHigh;
    std::uint64_t highHigh = aHigh * bHigh;
    // The middle column: at most three 32-bit quantities, which fit.
    std::uint64_t middle = (lowLow >> 32) + (highLow & kLow32) + (lowHigh & kLow32);
    return {highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32), (middle << 32) | (lowLow & kLow32)};
}

// a × b, exactly: one instruction where the compiler has 128-bit integers.
constexpr UInt128 Multiply64(std::uint64_t a, std::uint64_t b) {
#if VEKTOR_HAVE_UINT128
    using Product = CompilerUInt128;
    Product p = static_cast<Product>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    return Multiply64Portable(a, b);
#endif
}

struct QuotientAndRemainder {
    std::uint64_t quotient;
    std::uint64_t remainder;
};

// n / d for a divisor with its top bit set and n.high < d, so that the
// quotient fits 64 bits: two steps of one 32-bit quotient digit each, every
// digit estimated from the divisor's high half and corrected at most twice.
constexpr QuotientAndRemainder Divide128By64(UInt128 n, std::uint64_t d) {
    constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
    std::uint64_t dHigh = d >> 32, dLow = d & (kBase - 1);
    std::uint64_t nLow1 = n.low >> 32, nLow0 = n.low & (kBase - 1);

    std::uint64_t q1 = n.high / dHigh;
    std::uint64_t rest = n.high - q1 * dHigh;
    while (q1 >= kBase || q1 * dLow > ((rest << 32) | nLow1)) {
        --q1;
        rest += dHigh;
        if (rest >= kBase) break;
    }
    // The partial remainder is below d; the products wrap alike.
    std::uint64_t partial = ((n.high << 32) | nLow1) - q1 * d;

    std::uint64_t q0 = partial / dHigh;
    rest = partial - q0 * dHigh;
    while (q0 >= kBase || q0 * dLow > ((rest << 32) | nLow0)) {
        --q0;
        rest += dHigh;
        if (rest >= kBase) break;
    }
    return {(q1 << 32) | q0, ((partial << 32) | nLow0) - q0 * d};
}

// x shifted right by count (at least 1) with every bit shifted out folded
// into the lowest bit (kept "sticky"), so that rounding at any position above
// that bit still sees whether anything was lost.
constexpr UInt128 ShiftRightSticky(UInt128 x, std::uint32_t count) {
    if (count >= 128) return {0, (x.high | x.low) != 0 ? 1u : 0u};
    if (count >= 64) {
        std::uint64_t lost = x.low | (count > 64 ? x.high << (128 - count) : 0);
        std::uint64_t low = x.high >> (count - 64);
        return {0, low | (lost != 0 ? 1u : 0u)};
    }
    std::uint64_t lost = x.low << (64 - count);
    return {x.high >> count, (x.low >> count) | (x.high << (64 - count)) | (lost != 0 ? 1u : 0u)};
}

}  // namespace vektor::number
