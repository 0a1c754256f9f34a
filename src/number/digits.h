// Decimal and hexadecimal digits: the test for a decimal digit that the number
// parsers share, the table of decimal digit pairs that the writers take
// digits from, and the one digit writer behind the integer output, the
// failure messages and the failure report.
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

// The digits of value in Base (10 or 16, with capital letters), at least
// minDigits of them with leading zeros, stored so that they end just before
// end; returns where they start.  Written from the right, the lowest digits
// first, as each division yields them: in decimal two at a time, by 100,
// from the table of pairs; a 32-bit value is divided in 32 bits, which costs
// less.
template <std::uint32_t Base, typename Char, std::unsigned_integral Unsigned>
constexpr Char* PutDigitsBefore(Char* end, Unsigned value, std::ptrdiff_t minDigits = 1) {
    static_assert(Base == 10 || Base == 16);
    Char* start = end;
    if constexpr (Base == 10) {
        while (value >= 100) {
            // cppcheck-suppress redundantInitialization ; reads the table, which the generator above wrote once
            const char* pair = kDigitPairs.text + std::size_t{2} * (value % 100);
            value /= 100;
            start -= 2;
            start[0] = static_cast<Char>(pair[0]);
            start[1] = static_cast<Char>(pair[1]);
        }
        if (value >= 10) {
            // cppcheck-suppress redundantInitialization ; reads the table, which the generator above wrote once
            const char* pair = kDigitPairs.text + std::size_t{2} * value;
            start -= 2;
            start[0] = static_cast<Char>(pair[0]);
            start[1] = static_cast<Char>(pair[1]);
        } else {
            *--start = static_cast<Char>('0' + value);
        }
    } else {
        do {
            *--start = static_cast<Char>("0123456789ABCDEF"[value % Base]);
            value /= Base;
        } while (value != 0);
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
    Char* start = PutDigitsBefore<10>(end, magnitude);
    if (value < 0) *--start = static_cast<Char>('-');
    return start;
}

}  // namespace vektor::number
