// Real to text.  The magnitude is brought into [1, 16) by powers of ten,
// turned into a string of 19 decimal digits by rounding one binary value to
// an integer, and the string is then rounded half up at the last digit
// written: a tie in the string always rounds up.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "console/format_fixed.h"
#include "console/scale.h"

namespace vektor::console {
namespace {

// Magnitudes that scale to a decimal exponent above this take the exponent
// form: from about 2^120 on.
constexpr std::int32_t kMaxFixedExponent = 35;
constexpr std::uint64_t kTenTo18 = 1000000000000000000ull;

// The binary exponent e of a finite, non-zero s: 2^e <= s < 2^(e+1).
std::int32_t BinaryExponent(Extended s) {
    unsigned char bytes[sizeof(Extended)];
    std::memcpy(bytes, &s, sizeof s);
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&signAndExponent, bytes + 8, 2);
    std::int32_t biased = signAndExponent & 0x7FFF;
    if (biased != 0) return biased - 16383;
    // Subnormal: the value is significand × 2^-16445.
    return 63 - __builtin_clzll(significand) - 16445;
}

// x = s × 10^k with s = 0 or 1 <= s < 16.
void ScaleToUnit(Extended& s, std::int32_t& k) {
    while (s != 0) {
        // j = floor(e × log10(2)), the shift being a floor for negative e too.
        std::int32_t j = (BinaryExponent(s) * 19728) >> 16;
        if (j == 0) return;
        k += j;
        s = ScaleByPowerOfTen(s, -j);
    }
}

// Position 0 is the lead digit, 0 or 1; positions 1 to 18 the 18 digits
// after it; every later position reads as 0.
struct DigitString {
    static constexpr std::int32_t kPositions = 19;
    unsigned char digit[kPositions];

    unsigned char At(std::int32_t position) const { return position < kPositions ? digit[position] : 0; }

    // The digits of s × 10^17 rounded to an integer (s < 16).
    void Generate(Extended s) {
        Extended scaled = s * 1e17L;
        std::uint64_t t = static_cast<std::uint64_t>(__builtin_rintl(scaled));
        digit[0] = 0;
        if (t >= kTenTo18) {
            t -= kTenTo18;
            digit[0] = 1;
        }
        for (std::int32_t i = kPositions - 1; i >= 1; --i) {
            digit[i] = static_cast<unsigned char>(t % 10);
            t /= 10;
        }
    }

    // Rounds half up at position p by looking at position p + 1 alone; the
    // carry may reach the lead digit.
    void RoundAt(std::int32_t p) {
        if (p >= kPositions - 1 || digit[p + 1] < 5) return;
        for (std::int32_t i = p; i >= 0; --i) {
            if (++digit[i] < 10) return;
            digit[i] = 0;
        }
    }
};

std::size_t Copy(const char* literal, char* text) {
    std::size_t length = std::strlen(literal);
    std::memcpy(text, literal, length);
    return length;
}

std::size_t FormatFixedForm(bool negative, Extended s, std::int32_t k, std::int32_t decimals, char* text) {
    DigitString digits;
    digits.Generate(s);
    digits.RoundAt(k + 1 + decimals);
    char* p = text;
    if (negative) *p++ = '-';
    for (std::int32_t i = digits.digit[0] == 1 ? 0 : 1; i <= k + 1; ++i) *p++ = static_cast<char>('0' + digits.At(i));
    if (decimals > 0) {
        *p++ = '.';
        for (std::int32_t i = k + 2; i <= k + 1 + decimals; ++i) *p++ = static_cast<char>('0' + digits.At(i));
    }
    return static_cast<std::size_t>(p - text);
}

std::size_t FormatExponentForm(bool negative, Extended s, std::int32_t k, std::int32_t width, char* text) {
    std::int32_t n = width - 8;
    if (n < 2) n = 2;
    if (n > 18) n = 18;
    DigitString digits;
    digits.Generate(s);
    digits.RoundAt(digits.digit[0] == 1 ? n - 1 : n);
    std::int32_t first = 1;
    if (digits.digit[0] == 1) {
        first = 0;
        k += 1;
    }
    char* p = text;
    *p++ = negative ? '-' : ' ';
    *p++ = static_cast<char>('0' + digits.digit[first]);
    *p++ = '.';
    for (std::int32_t i = first + 1; i < first + n; ++i) *p++ = static_cast<char>('0' + digits.digit[i]);
    *p++ = 'E';
    *p++ = k < 0 ? '-' : '+';
    std::int32_t magnitude = k < 0 ? -k : k;
    for (std::int32_t divisor = 1000; divisor >= 1; divisor /= 10) *p++ = static_cast<char>('0' + magnitude / divisor % 10);
    return static_cast<std::size_t>(p - text);
}

}  // namespace

std::size_t FormatFixed(Extended value, std::int32_t width, std::int32_t decimals, char* text) {
    // An encoding the processor does not support compares unordered, like a
    // NaN, and is written as one.
    if (std::isnan(value)) return Copy("Nan", text);
    bool negative = std::signbit(value);
    if (std::isinf(value)) return Copy(negative ? "-Inf" : "+Inf", text);
    Extended s = std::fabs(value);
    std::int32_t k = 0;
    if (decimals < 0) {
        ScaleToUnit(s, k);
        return FormatExponentForm(negative, s, k, width, text);
    }
    if (decimals > kMaxDecimals) decimals = kMaxDecimals;
    if (s >= 10) {
        ScaleToUnit(s, k);
        if (k > kMaxFixedExponent) return FormatExponentForm(negative, s, k, width, text);
    }
    return FormatFixedForm(negative, s, k, decimals, text);
}

}  // namespace vektor::console
