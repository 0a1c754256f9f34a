// Real to text.  The magnitude is brought into [1, 16) by powers of ten,
// turned into a string of 19 decimal digits by rounding one binary value to
// an integer, and the string is then rounded half up at the last digit
// written: a tie in the string always rounds up.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "number/digits.h"
#include "number/format_fixed.h"
#include "number/scale.h"
#include "platform/compiler.h"

namespace vektor::number {
namespace {

// Magnitudes that scale to a decimal exponent above this take the exponent
// form: from about 2^120 on.
constexpr std::int32_t kMaxFixedExponent = 35;
constexpr std::uint64_t kTenTo18 = 1000000000000000000ull;
constexpr Extended kTwoTo63 = MakeExtended(std::uint64_t{1} << 63, 0);

// x = s × 10^k with s = 0 or 1 <= s < 16.
void ScaleToUnit(Extended& s, std::int32_t& k) {
    while (s != kExtendedZero) {
        // j = floor(e × log10(2)), the shift being a floor for negative e too.
        std::int32_t j = (BinaryExponent(s) * 19728) >> 16;
        if (j == 0) return;
        k += j;
        s = ScaleByPowerOfTen(s, -j);
    }
}

// 10^0 to 10^18.
constexpr std::uint64_t kIntegerPowersOfTen[19] = {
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
// Each entry is ten times the one before it.
constexpr bool EachTenTimesTheOneBefore() {
    for (std::size_t k = 1; k < std::size(kIntegerPowersOfTen); ++k) {
        if (kIntegerPowersOfTen[k] != 10 * kIntegerPowersOfTen[k - 1]) return false;
    }
    // cppcheck-suppress knownConditionTrueFalse ; a check made at compile time, true unless the table is wrong
    return kIntegerPowersOfTen[0] == 1;
}
static_assert(EachTenTimesTheOneBefore());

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
        Extended scaled = s * kPowersOfTen[17];
        // 0 <= scaled < 2^63: adding 2^63 rounds it to an integer, in the
        // rounding of the run (to nearest, ties to even) like rintl, and
        // taking 2^63 away again is exact.
        Extended rounded = (scaled + kTwoTo63) - kTwoTo63;
        value = IntegerValue(rounded);
        last = kLastPosition;
    }

    bool LeadIsOne() const { return value >= kIntegerPowersOfTen[last]; }

    // Rounds half up at position p by looking at position p + 1 alone; the
    // carry may reach the lead digit.  From p = 18 on nothing changes.
    void RoundAt(std::int32_t p) {
        if (p >= kLastPosition) return;
        std::uint64_t throughNext = value / kIntegerPowersOfTen[kLastPosition - 1 - p];  // positions 0 to p + 1
        value = throughNext / 10 + (throughNext % 10 >= 5 ? 1 : 0);
        last = p;
    }
};

// The count lowest decimal digits of value at p, with leading zeros (every
// caller passes a value below 10^count); returns the end of what it wrote.
char* PutDigits(char* p, std::uint64_t value, std::int32_t count) {
    PutDigitsBefore(p + count, value, count);
    return p + count;
}

std::size_t Copy(const char* literal, char* text) {
    std::size_t length = std::strlen(literal);
    std::memcpy(text, literal, length);  // NOLINT(bugprone-not-null-terminated-result): a text ends at its length
    return length;
}

std::size_t FormatFixedForm(bool negative, Extended s, std::int32_t k, std::int32_t decimals, char* text) {
    DigitString digits;
    digits.Generate(s);
    digits.RoundAt(k + 1 + decimals);
    // The integer part is positions first to k + 1, the decimals k + 2 to
    // k + 1 + decimals; value holds those up to last, the others are 0.
    std::int32_t first = digits.LeadIsOne() ? 0 : 1;
    std::int32_t integerDigits = k + 2 - first;
    std::int32_t spareDigits = digits.last - (k + 1);  // positions of value behind the integer part
    std::int32_t decimalsOfValue = spareDigits > 0 ? spareDigits : 0;
    std::int32_t integerOfValue = spareDigits < 0 ? integerDigits + spareDigits : integerDigits;
    std::uint64_t scale = kIntegerPowersOfTen[decimalsOfValue];
    char* p = text;
    if (negative) *p++ = '-';
    p = PutDigits(p, digits.value / scale, integerOfValue);
    p = std::fill_n(p, integerDigits - integerOfValue, '0');
    if (decimals > 0) {
        *p++ = '.';
        p = PutDigits(p, digits.value % scale, decimalsOfValue);
        p = std::fill_n(p, decimals - decimalsOfValue, '0');
    }
    return static_cast<std::size_t>(p - text);
}

std::size_t FormatExponentForm(bool negative, Extended s, std::int32_t k, std::int32_t width, char* text) {
    // width − 8 significant digits, at least 2 and at most 18; the clamp is
    // made on the width so that no width can overflow the subtraction.
    std::int32_t n = width < 10 ? 2 : width > 26 ? 18 : width - 8;
    DigitString digits;
    digits.Generate(s);
    digits.RoundAt(digits.LeadIsOne() ? n - 1 : n);
    std::int32_t first = 1;
    if (digits.LeadIsOne()) {
        first = 0;
        k += 1;
    }
    // The significant digits are positions first to first + n - 1.
    // The index is 0, or 1 where rounding carried into the lead digit; the
    // analyser does not follow last through RoundAt.
    // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult)
    std::uint64_t significant = digits.value / kIntegerPowersOfTen[digits.last - (first + n - 1)];
    char* p = text;
    *p++ = negative ? '-' : ' ';
    // The n digits one place to the right, then the first moved in front of
    // the point.
    PutDigits(p + 1, significant, n);
    p[0] = p[1];
    p[1] = '.';
    p += n + 1;
    *p++ = 'E';
    *p++ = k < 0 ? '-' : '+';
    std::int32_t magnitude = k < 0 ? -k : k;
    return static_cast<std::size_t>(PutDigits(p, static_cast<std::uint64_t>(magnitude), 4) - text);
}

}  // namespace

std::size_t FormatFixedOrExponent(Extended value, std::int32_t width, std::int32_t decimals, char* text) {
    // An encoding the processor does not support compares unordered, like a
    // NaN, and is written as one.
    if (IsNan(value)) return Copy("Nan", text);
    bool negative = SignBit(value);
    if (IsInf(value)) return Copy(negative ? "-Inf" : "+Inf", text);
    Extended s = Abs(value);
    std::int32_t k = 0;
    if (decimals < 0) {
        ScaleToUnit(s, k);
        return FormatExponentForm(negative, s, k, width, text);
    }
    if (decimals > kMaxDecimals) decimals = kMaxDecimals;
    if (s >= kPowersOfTen[1]) {
        ScaleToUnit(s, k);
        if (k > kMaxFixedExponent) return FormatExponentForm(negative, s, k, width, text);
    }
    return FormatFixedForm(negative, s, k, decimals, text);
}

}  // namespace vektor::number
