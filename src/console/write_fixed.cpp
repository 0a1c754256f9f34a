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

// 10^0 to 10^18.
constexpr std::uint64_t kPowersOfTen[19] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    kTenTo18,
};

// The digit string: position 0 is the lead digit, 0 or 1; positions 1 to 18
// the 18 digits after it; every later position reads as 0.  Positions 0 to
// 18 are the 19 decimal digits of t = s × 10^17 rounded to an integer
// (s < 16, so t < 2 × 10^18), and the string is kept as that integer: the
// positions 0 to last are the digits of value, and rounding at a position p
// is an integer step on the digits up to p + 1.  Only the digits that are
// written are ever spelled out.
struct DigitString {
    static constexpr std::int32_t kLastPosition = 18;
    std::uint64_t value;  // positions 0 to last
    std::int32_t last;

    // The digits of s × 10^17 rounded to an integer (s < 16).
    void Generate(Extended s) {
        Extended scaled = s * 1e17L;
        value = static_cast<std::uint64_t>(__builtin_rintl(scaled));
        last = kLastPosition;
    }

    bool LeadIsOne() const { return value >= kPowersOfTen[last]; }

    // Rounds half up at position p by looking at position p + 1 alone; the
    // carry may reach the lead digit.  From p = 18 on nothing changes.
    void RoundAt(std::int32_t p) {
        if (p >= kLastPosition) return;
        std::uint64_t throughNext = value / kPowersOfTen[kLastPosition - 1 - p];  // positions 0 to p + 1
        value = throughNext / 10 + (throughNext % 10 >= 5 ? 1 : 0);
        last = p;
    }

    // Positions 0 to last as ASCII digits, into spelled[0] to spelled[last].
    void Spell(char* spelled) const {
        std::int32_t i = last;
        std::uint64_t rest = value;
        for (; rest > UINT32_MAX; --i) {
            spelled[i] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        // Nine or fewer digits are left: 32-bit steps are cheaper.
        auto small = static_cast<std::uint32_t>(rest);
        for (; i >= 0; --i) {
            spelled[i] = static_cast<char>('0' + small % 10);
            small /= 10;
        }
    }
};

std::size_t Copy(const char* literal, char* text) {
    std::size_t length = std::strlen(literal);
    std::memcpy(text, literal, length);
    return length;
}

// Positions from to to of the spelled string; those past its last position
// are 0.
char* PutPositions(char* p, const char* spelled, std::int32_t last, std::int32_t from, std::int32_t to) {
    std::int32_t i = from;
    for (; i <= to && i <= last; ++i) *p++ = spelled[i];
    for (; i <= to; ++i) *p++ = '0';
    return p;
}

std::size_t FormatFixedForm(bool negative, Extended s, std::int32_t k, std::int32_t decimals, char* text) {
    DigitString digits;
    digits.Generate(s);
    digits.RoundAt(k + 1 + decimals);
    char spelled[DigitString::kLastPosition + 1];
    digits.Spell(spelled);
    char* p = text;
    if (negative) *p++ = '-';
    p = PutPositions(p, spelled, digits.last, digits.LeadIsOne() ? 0 : 1, k + 1);
    if (decimals > 0) {
        *p++ = '.';
        p = PutPositions(p, spelled, digits.last, k + 2, k + 1 + decimals);
    }
    return static_cast<std::size_t>(p - text);
}

std::size_t FormatExponentForm(bool negative, Extended s, std::int32_t k, std::int32_t width, char* text) {
    std::int32_t n = width - 8;
    if (n < 2) n = 2;
    if (n > 18) n = 18;
    DigitString digits;
    digits.Generate(s);
    digits.RoundAt(digits.LeadIsOne() ? n - 1 : n);
    char spelled[DigitString::kLastPosition + 1];
    digits.Spell(spelled);
    std::int32_t first = 1;
    if (digits.LeadIsOne()) {
        first = 0;
        k += 1;
    }
    char* p = text;
    *p++ = negative ? '-' : ' ';
    *p++ = spelled[first];
    *p++ = '.';
    for (std::int32_t i = first + 1; i < first + n; ++i) *p++ = spelled[i];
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
