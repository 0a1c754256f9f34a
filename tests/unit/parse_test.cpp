#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "extended_bits.h"
#include "failure/failures.h"
#include "number/parse_integer.h"
#include "number/parse_real.h"

namespace vektor {
namespace {

using number::Extended;
using testing::BitsOf;

bool ParseInteger(const std::string& token, std::int32_t& value) {
    return number::ParseInteger(reinterpret_cast<const unsigned char*>(token.data()), token.size(), value);
}

bool ParseReal(const std::string& token, Extended& value) {
    return number::ParseReal(reinterpret_cast<const unsigned char*>(token.data()), token.size(), value);
}

struct IntegerCase {
    const char* token;
    bool valid;
    std::int32_t value;
};

// Laid out by hand, a few related cases to a line.
// clang-format off
const IntegerCase kIntegerCases[] = {
    {"42", true, 42}, {"+42", true, 42}, {"0042", true, 42}, {"-42", true, -42},
    {"0", true, 0}, {"-0", true, 0}, {"00", true, 0}, {"010", true, 10},
    {"2147483647", true, 2147483647}, {"2147483648", false, 0},
    {"-2147483648", true, INT32_MIN}, {"-2147483649", false, 0},
    {"00000000000000000000000000000007", true, 7},
    {"$1F", true, 31}, {"x1f", true, 31}, {"X1F", true, 31}, {"0x1F", true, 31}, {"0X1f", true, 31},
    {"-$10", true, -16}, {"-x8", true, -8}, {"+0x7fff", true, 32767},
    {"$FFFFFFFF", true, -1}, {"$80000000", true, INT32_MIN}, {"-$80000000", true, INT32_MIN},
    {"-$FFFFFFFF", true, 1}, {"$000000001", true, 1}, {"$0000000000FFFFFFFF", true, -1},
    {"$100000000", false, 0}, {"$FFFFFFFF0", false, 0},
    {"-", false, 0}, {"+", false, 0}, {"$", false, 0}, {"x", false, 0}, {"0x", false, 0}, {"-0x", false, 0},
    {"--1", false, 0}, {"+-1", false, 0}, {"1-", false, 0},
    {"1.5", false, 0}, {"1e3", false, 0}, {"12abc", false, 0}, {"1,000", false, 0}, {"$G", false, 0},
    {"0x0x1", false, 0}, {"$-1", false, 0}, {"", false, 0},
    {"4294967296", false, 0}, {"99999999999", false, 0}, {"4294967295", false, 0},
    {"\xc3\xa9", false, 0}, {"1\xb2", false, 0},
};
// clang-format on

TEST(ParseInteger, TokensOfTheNumberSyntax) {
    for (const IntegerCase& c : kIntegerCases) {
        SCOPED_TRACE(c.token);
        std::int32_t value = 12345;
        ASSERT_EQ(ParseInteger(c.token, value), c.valid);
        if (c.valid) {
            EXPECT_EQ(value, c.value);
        }
    }
}

enum class Outcome { Value, Malformed, Overflow };

struct RealCase {
    const char* token;
    Outcome outcome;
    // The 80-bit result that ParseReal leaves, before any store to double,
    // written as the double it equals exactly; for a malformed token, the
    // mantissa digits read so far as a whole number, without sign or point.
    double value;
};

using testing::kInf;

// Laid out by hand, a few related cases to a line.
// clang-format off
const RealCase kRealCases[] = {
    {"1.5", Outcome::Value, 1.5}, {"-2.25", Outcome::Value, -2.25}, {"3", Outcome::Value, 3},
    {"5.", Outcome::Value, 5}, {".5", Outcome::Value, 0.5},
    {".", Outcome::Value, 0.0}, {"+.", Outcome::Value, 0.0}, {"-.", Outcome::Value, -0.0}, {"-0", Outcome::Value, -0.0},
    {"1e3", Outcome::Value, 1000}, {"1E+3", Outcome::Value, 1000}, {"100000e-2", Outcome::Value, 1000},
    {"2.5e-1", Outcome::Value, 0.25}, {"25E-2", Outcome::Value, 0.25},
    {"e5", Outcome::Value, 0.0}, {"E-7", Outcome::Value, 0.0}, {".e1", Outcome::Value, 0.0},
    {"1e5120", Outcome::Value, kInf}, {"1e99999999999", Outcome::Value, kInf}, {"-1e5120", Outcome::Value, -kInf},
    {"1e-5119", Outcome::Value, 0.0}, {"1e-5120", Outcome::Value, 0.0}, {"-1e-5120", Outcome::Value, -0.0},
    {"1e-99999999999999999999999999", Outcome::Value, 0.0},
    // A zero mantissa is zero at every power of ten, with the sign it was given.
    {"0e5120", Outcome::Value, 0.0}, {"-0e99999", Outcome::Value, -0.0}, {"0.000e4932", Outcome::Value, 0.0},
    {"1e", Outcome::Malformed, 1}, {"1e+", Outcome::Malformed, 1}, {"1.5.3", Outcome::Malformed, 15},
    {"1e5.0", Outcome::Malformed, 1}, {"1,5", Outcome::Malformed, 1}, {"1.5x", Outcome::Malformed, 15},
    {"-12.5e", Outcome::Malformed, 125}, {"1e1e1", Outcome::Malformed, 1}, {"1.5E+-3", Outcome::Malformed, 15},
    {"inf", Outcome::Malformed, 0}, {"nan", Outcome::Malformed, 0}, {"0x10", Outcome::Malformed, 0},
    {"$10", Outcome::Malformed, 0}, {"-", Outcome::Malformed, 0}, {"+", Outcome::Malformed, 0},
    {"--1", Outcome::Malformed, 0}, {"3\xc2\xbd", Outcome::Malformed, 3},
    {"1.2e4932", Outcome::Overflow, 0}, {"1e5119", Outcome::Overflow, 0}, {"-1e5000", Outcome::Overflow, 0},
    {"0.00000000001e4944", Outcome::Overflow, 0},
    // No byte at all: a mantissa without digits.
    {"", Outcome::Value, 0.0},
    // More than 19 digits, then the point: 10^21 + 5 rounds to 10^21.
    {"100000000000000000000.5", Outcome::Value, 1e20},
};
// clang-format on

TEST(ParseReal, TokensOfTheNumberSyntax) {
    for (const RealCase& c : kRealCases) {
        SCOPED_TRACE(c.token);
        Extended value = number::ExtendedFromInteger(12345);
        switch (c.outcome) {
            case Outcome::Value:
                ASSERT_TRUE(ParseReal(c.token, value));
                EXPECT_EQ(BitsOf(value), BitsOf(c.value));
                break;
            case Outcome::Malformed:
                ASSERT_FALSE(ParseReal(c.token, value));
                EXPECT_EQ(BitsOf(value), BitsOf(c.value));
                break;
            case Outcome::Overflow:
                EXPECT_THROW(ParseReal(c.token, value), failure::EOverflow);
                break;
        }
    }
}

// Values whose exact bits tell a correct conversion from a nearly correct one.
TEST(ParseReal, RoundsEachStepInExtendedPrecision) {
    struct Exact {
        const char* token;
        std::uint16_t signAndExponent;
        std::uint64_t significand;
    };
    const Exact cases[] = {
        // 0.1 is 1 divided by 10, rounded once.
        {"0.1", 0x3FFB, 0xCCCCCCCCCCCCCCCDull},
        // 10 × T(32) rounded once: one unit above the value nearest to 10^33.
        {"1e33", 0x3FFF + 109, 0xC5371912364CE306ull},
        // 2^64 + 1: gathered exactly up to 2^64, then the last digit rounds to even.
        {"18446744073709551617", 0x3FFF + 64, 0x8000000000000000ull},
        // 19 digits stay exact.
        {"9999999999999999999", 0x3FFF + 63, 0x8AC7230489E7FFFFull},
        // T(8) then T(512), each product or quotient rounded, with no power
        // of 10^32 between them.
        {"1e520", 0x46BE, 0xA933E876D39697A7ull},
        {"1e-520", 0x393F, 0xC1A940440C4E8544ull},
    };
    for (const Exact& c : cases) {
        SCOPED_TRACE(c.token);
        Extended value = number::kExtendedZero;
        ASSERT_TRUE(ParseReal(c.token, value));
        EXPECT_EQ(BitsOf(value), (testing::ExtendedBits{c.signAndExponent, c.significand}));
    }
}

// The ends of the extended range, bit for bit: 1e4932 is finite, just below
// the largest value, and 1e-4950 is subnormal.  That 1e5119 overflows and
// 1e5120 is infinite without arithmetic are rows of kRealCases.
TEST(ParseReal, RangeOfTheExtendedFormat) {
    Extended value = number::kExtendedZero;
    ASSERT_TRUE(ParseReal("1e4932", value));
    EXPECT_EQ(BitsOf(value), (testing::ExtendedBits{0x7FFE, 0xD72CB2A95C7EF6CDull}));
    ASSERT_TRUE(ParseReal("1e-4950", value));
    // Gradual underflow keeps a subnormal: 3 × 2^-16445.
    EXPECT_EQ(BitsOf(value), (testing::ExtendedBits{0x0000, 3}));
}

// A token is its n bytes alone: what follows it in memory (the stale bytes
// of the input buffer behind it) changes nothing.  Each token is parsed where
// more digits or a sign stand after it, and again as a copy of its own.
TEST(Parse, ReadsOnlyTheTokensBytes) {
    struct Case {
        const char* memory;
        std::size_t n;
    };
    const Case cases[] = {
        {"123456.5", 7},  // the fraction's run starts at the token's end
        {"1234567890123456789.5", 20},
        {"12.34e5", 2},
        {"-5", 0},  // an empty token that points at a sign
        {"+5", 0},
        {"-5", 1},
        {"0x1F", 1},
        {"$1F", 1},
        {"-$1", 1},  // a prefix after the token's sign
        {"+x1", 1},
        {"1e5", 1},  // an exponent after the token's end
        {"1.5e3", 3},
        {"1e-5", 2},  // an exponent's sign after the token's end
        {"1e+5", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.memory) + ", " + std::to_string(c.n) + " bytes");
        const std::string alone(c.memory, c.n);
        const auto* memory = reinterpret_cast<const unsigned char*>(c.memory);
        Extended inPlace = number::kExtendedZero, copied = number::kExtendedZero;
        EXPECT_EQ(number::ParseReal(memory, c.n, inPlace), ParseReal(alone, copied));
        EXPECT_EQ(BitsOf(inPlace), BitsOf(copied));
        std::int32_t integerInPlace = 7, integerCopied = 7;
        EXPECT_EQ(number::ParseInteger(memory, c.n, integerInPlace), ParseInteger(alone, integerCopied));
        EXPECT_EQ(integerInPlace, integerCopied);
    }
    Extended value = number::kExtendedZero;
    ASSERT_TRUE(number::ParseReal(reinterpret_cast<const unsigned char*>("123456.5"), 7, value));
    EXPECT_EQ(BitsOf(value), BitsOf(number::ExtendedFromInteger(123456)));
}

}  // namespace
}  // namespace vektor
