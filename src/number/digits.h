// Decimal digits: the test for a decimal digit that the number parsers
// share, and the one decimal writer behind the listing, the integer output
// and the failure messages.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vektor::number {

constexpr bool IsDecimal(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Room for the digits of any 64-bit value in decimal, and a sign.
inline constexpr std::size_t kMaxDecimalLength = 21;

// "00" to "99": the decimal digits two at a time.
inline constexpr struct DigitPairs {
    // cppcheck-suppress unusedStructMember ; read through kDigitPairs.text
    char text[200];
} kDigitPairs = [] {
    DigitPairs pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs.text[2 * i] = static_cast<char>('0' + i / 10);
        pairs.text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The decimal digits of value, at least minDigits of them with leading
// zeros, stored so that they end just before end; returns where they start.
// A value of 0 has no digit of its own: it gives "0" with minDigits 1, the
// default, and nothing with 0.  Written from the right, the lowest digits
// first, two at a time by 100 from the table of pairs; once the value fits
// 32 bits it is divided in 32 bits, which costs less.
template <typename Char, std::unsigned_integral Unsigned>
constexpr Char* PutDigitsBefore(Char* end, Unsigned value, std::ptrdiff_t minDigits = 1) {
    Char* start = end;
    auto putPair = [&start](std::uint32_t pair) {
        // cppcheck-suppress redundantInitialization ; reads the table, which the generator above wrote once
        const char* digits = kDigitPairs.text + std::size_t{2} * pair;
        start -= 2;
        start[0] = static_cast<Char>(digits[0]);
        start[1] = static_cast<Char>(digits[1]);
    };
    if constexpr (sizeof(Unsigned) > sizeof(std::uint32_t)) {
        for (; value > UINT32_MAX; value /= 100) putPair(static_cast<std::uint32_t>(value % 100));
    }
    auto rest = static_cast<std::uint32_t>(value);
    for (; rest >= 100; rest /= 100) putPair(rest % 100);
    if (rest >= 10) {
        putPair(rest);
    } else if (rest != 0) {
        *--start = static_cast<Char>('0' + rest);
    }
    while (end - start < minDigits) *--start = static_cast<Char>('0');
    return start;
}

// The value in decimal, with a minus sign when negative, ending just before
// end; returns where it starts.  At most kMaxDecimalLength characters.
template <typename Char, std::signed_integral Signed>
constexpr Char* PutDecimalBefore(Char* end, Signed value) {
    using Unsigned = std::make_unsigned_t<Signed>;
    // cppcheck-suppress redundantAssignment ; one initialisation, not two assignments
    Unsigned magnitude =
        value < 0 ? static_cast<Unsigned>(Unsigned{0} - static_cast<Unsigned>(value)) : static_cast<Unsigned>(value);
    Char* start = PutDigitsBefore(end, magnitude);
    if (value < 0) *--start = static_cast<Char>('-');
    return start;
}

}  // namespace vektor::number
