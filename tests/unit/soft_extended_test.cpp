// The software extended type: operation by operation, the results that the
// x87 unit gives (round to nearest, ties to even, 64-bit precision, every
// fault masked).  The expected patterns hold on every machine; on x86 the
// processor is asked as well, so the table shows that both agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "extended_bits.h"
#include "number/bit_cast.h"
#include "number/soft_extended.h"
#include "number/uint128.h"

namespace vektor {
namespace {

using number::SoftExtended;
using testing::ExtendedBits;

SoftExtended Soft(ExtendedBits b) {
    return {b.significand, b.signAndExponent};
}

struct OperationCase {
    char op;
    ExtendedBits a, b, result;
};

// Ties at the 64th bit, carries into the next binade, subnormal results and
// the step from the largest subnormal to the smallest normal, overflow to
// infinity, exact and rounded powers of ten, and the default NaN.
// One case to a line.
// clang-format off
const OperationCase kOperationCases[] = {
    {'+', {0x3FFF, 0x8000000000000000ull}, {0x3FBF, 0x8000000000000000ull}, {0x3FFF, 0x8000000000000000ull}},  // 1 + 2^-64: a tie, to even (down)
    {'+', {0x3FFF, 0x8000000000000001ull}, {0x3FBF, 0x8000000000000000ull}, {0x3FFF, 0x8000000000000002ull}},  // (1 + 2^-63) + 2^-64: a tie, to even (up)
    {'+', {0x3FFF, 0xFFFFFFFFFFFFFFFFull}, {0x3FBF, 0x8000000000000000ull}, {0x4000, 0x8000000000000000ull}},  // (2 - 2^-63) + 2^-64: carries into the next binade
    {'+', {0x3FFF, 0x8000000000000000ull}, {0x3FBF, 0x8000000000000001ull}, {0x3FFF, 0x8000000000000001ull}},  // 1 + a little over half a unit: up
    {'-', {0x3FFF, 0x8000000000000000ull}, {0x3FBF, 0x8000000000000001ull}, {0x3FFE, 0xFFFFFFFFFFFFFFFFull}},  // 1 - (2^-64 + a bit): 1 - 2^-64
    {'-', {0x3FFF, 0x8000000000000001ull}, {0x3FFF, 0x8000000000000000ull}, {0x3FC0, 0x8000000000000000ull}},  // (1 + 2^-63) - 1: cancellation, exact
    {'-', {0x3FFF, 0x8000000000000000ull}, {0x3FFE, 0xFFFFFFFFFFFFFFFFull}, {0x3FBF, 0x8000000000000000ull}},  // 1 - (1 - 2^-64): all that is left lies below the top word
    {'-', {0x4005, 0xC90FDAA22168C235ull}, {0x4005, 0xC90FDAA22168C235ull}, {0x0000, 0x0000000000000000ull}},  // x - x: +0
    {'+', {0x8000, 0x0000000000000000ull}, {0x8000, 0x0000000000000000ull}, {0x8000, 0x0000000000000000ull}},  // -0 + -0: -0
    {'-', {0x0001, 0x8000000000000001ull}, {0x0001, 0x8000000000000000ull}, {0x0000, 0x0000000000000001ull}},  // difference of normals that is subnormal
    {'+', {0x0000, 0x7FFFFFFFFFFFFFFFull}, {0x0000, 0x0000000000000001ull}, {0x0001, 0x8000000000000000ull}},  // largest subnormal + smallest: smallest normal
    {'+', {0x7FFE, 0xFFFFFFFFFFFFFFFFull}, {0x7FBE, 0x8000000000000000ull}, {0x7FFF, 0x8000000000000000ull}},  // largest + half its unit: a tie, overflows
    {'+', {0x7FFE, 0xFFFFFFFFFFFFFFFFull}, {0x7FBD, 0xFFFFFFFFFFFFFFFFull}, {0x7FFE, 0xFFFFFFFFFFFFFFFFull}},  // largest + under half its unit: stays
    {'+', {0x7FFF, 0x8000000000000000ull}, {0xFFFF, 0x8000000000000000ull}, {0xFFFF, 0xC000000000000000ull}},  // inf + -inf: the default NaN
    {'*', {0x3FFF, 0x8000000000000001ull}, {0x3FFF, 0x8000000000000001ull}, {0x3FFF, 0x8000000000000002ull}},  // (1 + 2^-63)^2: the 2^-126 is dropped
    {'*', {0x3FFF, 0xC000000000000001ull}, {0x3FFF, 0xAAAAAAAAAAAAAAABull}, {0x4000, 0x8000000000000001ull}},  // a product that rounds up into the next binade
    {'*', {0x3FFF, 0xC000000000000000ull}, {0x3FFF, 0x8000000000000001ull}, {0x3FFF, 0xC000000000000002ull}},  // 1.5 x (1 + 2^-63): a tie, to even (up)
    {'*', {0x3FFF, 0xA000000000000000ull}, {0x3FFF, 0x8000000000000002ull}, {0x3FFF, 0xA000000000000002ull}},  // 1.25 x (1 + 2^-62): a tie, to even (down)
    {'*', {0x3FFF, 0xFFFFFFFFFFFFFFFFull}, {0x3FFF, 0xFFFFFFFFFFFFFFFFull}, {0x4000, 0xFFFFFFFFFFFFFFFEull}},  // carry into the next binade
    {'*', {0x0001, 0x8000000000000000ull}, {0x3FFE, 0x8000000000000000ull}, {0x0000, 0x4000000000000000ull}},  // smallest normal / 2: subnormal
    {'*', {0x0000, 0x7FFFFFFFFFFFFFFFull}, {0x3FFF, 0x8000000000000001ull}, {0x0001, 0x8000000000000000ull}},  // largest subnormal x (1 + 2^-63): smallest normal
    {'*', {0x0001, 0x8000000000000001ull}, {0x3FFE, 0x8000000000000000ull}, {0x0000, 0x4000000000000000ull}},  // a subnormal tie, to even (down)
    {'*', {0x0001, 0x8000000000000003ull}, {0x3FFE, 0x8000000000000000ull}, {0x0000, 0x4000000000000002ull}},  // a subnormal tie, to even (up)
    {'*', {0x0001, 0x8000000000000000ull}, {0x3FBF, 0x8000000000000000ull}, {0x0000, 0x0000000000000000ull}},  // 2^-16382 x 2^-64: a tie with zero, to zero
    {'*', {0x0001, 0x8000000000000000ull}, {0x3FBF, 0x8000000000000001ull}, {0x0000, 0x0000000000000001ull}},  // 2^-16382 x (2^-64 + a bit): the smallest subnormal
    {'*', {0x7FFE, 0xFFFFFFFFFFFFFFFFull}, {0x3FFF, 0x8000000000000001ull}, {0x7FFF, 0x8000000000000000ull}},  // largest x (1 + 2^-63): overflow
    {'*', {0x7FFE, 0x8000000000000000ull}, {0x4000, 0x8000000000000000ull}, {0x7FFF, 0x8000000000000000ull}},  // 2^16383 x 2: overflow
    {'*', {0x4059, 0xCECB8F27F4200F3Aull}, {0x4002, 0xA000000000000000ull}, {0x405D, 0x813F3978F8940984ull}},  // 10^27 x 10: 10^28 rounded
    {'*', {0x4002, 0xA000000000000000ull}, {0x4069, 0x9DC5ADA82B70B59Eull}, {0x406C, 0xC5371912364CE306ull}},  // 10 x T(32): 10^33 rounded once
    {'*', {0x0000, 0x0000000000000000ull}, {0xFFFF, 0x8000000000000000ull}, {0xFFFF, 0xC000000000000000ull}},  // 0 x -inf: the default NaN
    {'/', {0x4000, 0xC000000000000000ull}, {0x3FFF, 0xC000000000000000ull}, {0x4000, 0x8000000000000000ull}},  // equal significands: 3 / 1.5 = 2
    {'/', {0x3FFF, 0x8000000000000000ull}, {0x4002, 0xA000000000000000ull}, {0x3FFB, 0xCCCCCCCCCCCCCCCDull}},  // 1 / 10
    {'/', {0x3FFF, 0x8000000000000000ull}, {0x4000, 0xC000000000000000ull}, {0x3FFD, 0xAAAAAAAAAAAAAAABull}},  // 1 / 3
    {'/', {0x4000, 0x8000000000000000ull}, {0x4000, 0xC000000000000000ull}, {0x3FFE, 0xAAAAAAAAAAAAAAABull}},  // 2 / 3
    {'/', {0x3FFF, 0xFFFFFFFFFFFFFFFFull}, {0x3FFF, 0x8000000000000001ull}, {0x3FFF, 0xFFFFFFFFFFFFFFFDull}},  // a quotient just below 2
    {'/', {0x3FFF, 0x8000000000000000ull}, {0x3FFF, 0xFFFFFFFFFFFFFFFFull}, {0x3FFE, 0x8000000000000001ull}},  // a quotient just above 1/2
    {'/', {0x0001, 0x8000000000000001ull}, {0x4000, 0x8000000000000000ull}, {0x0000, 0x4000000000000000ull}},  // a subnormal tie, to even (down)
    {'/', {0x0001, 0x8000000000000003ull}, {0x4000, 0x8000000000000000ull}, {0x0000, 0x4000000000000002ull}},  // a subnormal tie, to even (up)
    {'/', {0x0000, 0x000000000000000Full}, {0x4001, 0xC000000000000000ull}, {0x0000, 0x0000000000000002ull}},  // 15 x 2^-16445 / 6: a subnormal tie of an odd divisor, to even (down)
    {'/', {0x0001, 0xA000000000000006ull}, {0x403D, 0x8000000000000004ull}, {0x0000, 0x0000000000000003ull}},  // (5m + 1) x 2^-16445 / 2m, m = 2^61 + 1: the quotient's bits tie, a remainder above half b breaks it (up)
    {'/', {0x0001, 0xA000000000000004ull}, {0x4002, 0x9FFFFFFFFFFFFFFFull}, {0x0000, 0x1000000000000001ull}},  // the quotient's bits tie, a remainder below half b still breaks it (up)
    {'/', {0x0001, 0xA000000000000004ull}, {0x403D, 0x8000000000000004ull}, {0x0000, 0x0000000000000002ull}},  // (5m - 1) x 2^-16445 / 2m: just below the tie, down
    {'/', {0x0001, 0xFFFFFFFFFFFFFFFFull}, {0x4000, 0x8000000000000000ull}, {0x0001, 0x8000000000000000ull}},  // (2^64 - 1) x 2^-16445 / 2: a tie, to even (up) into the smallest normal
    {'/', {0x0001, 0x8000000000000000ull}, {0x4000, 0xC000000000000000ull}, {0x0000, 0x2AAAAAAAAAAAAAABull}},  // smallest normal / 3: subnormal, rounded
    {'/', {0x0000, 0x0000000000000001ull}, {0x4000, 0x8000000000000000ull}, {0x0000, 0x0000000000000000ull}},  // smallest subnormal / 2: a tie with zero
    {'/', {0x7FFE, 0xFFFFFFFFFFFFFFFFull}, {0x3FFE, 0x8000000000000000ull}, {0x7FFF, 0x8000000000000000ull}},  // largest / (1/2): overflow
    {'/', {0x3FFF, 0x8000000000000000ull}, {0x8000, 0x0000000000000000ull}, {0xFFFF, 0x8000000000000000ull}},  // 1 / -0: -inf
    {'/', {0x0000, 0x0000000000000000ull}, {0x0000, 0x0000000000000000ull}, {0xFFFF, 0xC000000000000000ull}},  // 0 / 0: the default NaN
    {'/', {0x4014, 0x9184E72A00000000ull}, {0x7FFF, 0x8000000000000000ull}, {0x0000, 0x0000000000000000ull}},  // 10^13 / inf: 0
    {'+', {0x4000, 0x4000000000000000ull}, {0x3FFF, 0x8000000000000000ull}, {0xFFFF, 0xC000000000000000ull}},  // an unnormal + 1: invalid, the default NaN
    {'*', {0x4000, 0x4000000000000000ull}, {0x3FFF, 0x8000000000000000ull}, {0xFFFF, 0xC000000000000000ull}},  // an unnormal x 1: the default NaN
    {'/', {0x3FFF, 0x8000000000000000ull}, {0x4000, 0x4000000000000000ull}, {0xFFFF, 0xC000000000000000ull}},  // 1 / an unnormal: the default NaN
    {'+', {0x7FFF, 0x4000000000000001ull}, {0x3FFF, 0x8000000000000000ull}, {0xFFFF, 0xC000000000000000ull}},  // a pseudo-NaN + 1: the default NaN
    {'+', {0xFFFF, 0xC000000000000001ull}, {0x7FFF, 0xC000000000000001ull}, {0x7FFF, 0xC000000000000001ull}},  // two NaNs, equal significands: the positive one
    {'*', {0x7FFF, 0x8000000000000001ull}, {0xFFFF, 0x8000000000000001ull}, {0x7FFF, 0xC000000000000001ull}},  // two signalling NaNs, equal significands: the positive one, quiet
    {'/', {0xFFFF, 0xC000000000000001ull}, {0x7FFF, 0x8000000000000002ull}, {0xFFFF, 0xC000000000000001ull}},  // a quiet NaN before a signalling one with a larger significand
    {'+', {0x0000, 0xC000000000000000ull}, {0x8000, 0x0000000000000000ull}, {0x0001, 0xC000000000000000ull}},  // a pseudo-denormal + -0: given back with exponent 1
    {'-', {0x0000, 0x0000000000000000ull}, {0x0000, 0x8000000000000000ull}, {0x8001, 0x8000000000000000ull}},  // 0 - a pseudo-denormal: negated, with exponent 1
    {'-', {0x0000, 0x8000000000000001ull}, {0x0001, 0x8000000000000000ull}, {0x0000, 0x0000000000000001ull}},  // a pseudo-denormal - the smallest normal: read with exponent 1
    {'+', {0x0000, 0xFFFFFFFFFFFFFFFFull}, {0x0000, 0x0000000000000001ull}, {0x0002, 0x8000000000000000ull}},  // a pseudo-denormal + the smallest subnormal: carries
    {'-', {0x8000, 0x8000000000000000ull}, {0x8000, 0x8000000000000000ull}, {0x0000, 0x0000000000000000ull}},  // a pseudo-denormal less itself: +0
    {'*', {0x0000, 0x8000000000000001ull}, {0x3FFF, 0x8000000000000000ull}, {0x0001, 0x8000000000000001ull}},  // a pseudo-denormal x 1: exponent 1
    {'*', {0x0000, 0xC000000000000000ull}, {0x3FFE, 0x8000000000000000ull}, {0x0000, 0x6000000000000000ull}},  // a pseudo-denormal x 1/2: subnormal
    {'/', {0x0000, 0xFFFFFFFFFFFFFFFFull}, {0x4000, 0x8000000000000000ull}, {0x0001, 0x8000000000000000ull}},  // a pseudo-denormal / 2: a tie, to even (up), the smallest normal
    {'/', {0x3FFF, 0x8000000000000000ull}, {0x0000, 0xC000000000000000ull}, {0x7FFC, 0xAAAAAAAAAAAAAAABull}},  // 1 / a pseudo-denormal
    {'/', {0x0000, 0x8000000000000000ull}, {0x0001, 0x8000000000000000ull}, {0x3FFF, 0x8000000000000000ull}},  // a pseudo-denormal / its normal twin: 1
};
// clang-format on

template <typename T>
T Apply(char op, T a, T b) {
    switch (op) {
        case '+':
            return a + b;
        case '-':
            return a - b;
        case '*':
            return a * b;
        default:
            return a / b;
    }
}

TEST(SoftExtended, BoundariesOfEachOperation) {
    for (const OperationCase& c : kOperationCases) {
        SCOPED_TRACE(::testing::Message() << c.a << " " << c.op << " " << c.b);
        EXPECT_EQ(testing::BitsOf(Apply(c.op, Soft(c.a), Soft(c.b))), c.result);
#if VEKTOR_HAVE_X87_EXTENDED
        long double hardware = Apply(c.op, testing::X87FromBits(c.a.signAndExponent, c.a.significand),
                                     testing::X87FromBits(c.b.signAndExponent, c.b.significand));
        EXPECT_EQ(testing::BitsOf(hardware), c.result);
#endif
    }
}

struct DoubleCase {
    ExtendedBits x;
    std::uint64_t result;  // the double's bits
};

// The store to double at its ties, its overflow border and its subnormals.
// One case to a line.
// clang-format off
const DoubleCase kDoubleCases[] = {
    {{0x3FFF, 0x8000000000000400ull}, 0x3FF0000000000000ull},  // 1 + 2^-53: a tie, to even (down)
    {{0x3FFF, 0x8000000000000C00ull}, 0x3FF0000000000002ull},  // 1 + 3 x 2^-53: a tie, to even (up)
    {{0x3FFF, 0x8000000000000401ull}, 0x3FF0000000000001ull},  // just over the tie: up
    {{0x3FFF, 0xFFFFFFFFFFFFFC00ull}, 0x4000000000000000ull},  // 2 - 2^-53: a tie that carries into 2
    {{0x43FE, 0xFFFFFFFFFFFFF800ull}, 0x7FEFFFFFFFFFFFFFull},  // the largest double
    {{0x43FE, 0xFFFFFFFFFFFFFBFFull}, 0x7FEFFFFFFFFFFFFFull},  // the largest double and under half a unit
    {{0x43FE, 0xFFFFFFFFFFFFFC00ull}, 0x7FF0000000000000ull},  // the largest double and half a unit: overflows
    {{0x43FF, 0x8000000000000000ull}, 0x7FF0000000000000ull},  // 2^1024: overflows
    {{0x3C00, 0xFFFFFFFFFFFFFC00ull}, 0x0010000000000000ull},  // 2^-1022 - 2^-1075: a tie between the largest subnormal and the smallest normal
    {{0x3C00, 0xFFFFFFFFFFFFF7FFull}, 0x000FFFFFFFFFFFFFull},  // just below: the largest subnormal
    {{0x3BCC, 0x8000000000000000ull}, 0x0000000000000000ull},  // 2^-1075: a tie with zero, to zero
    {{0x3BCC, 0x8000000000000001ull}, 0x0000000000000001ull},  // just over 2^-1075: the smallest subnormal
    {{0x3BCD, 0xC000000000000000ull}, 0x0000000000000002ull},  // 3 x 2^-1075: a tie, to even (up)
    {{0x3BCD, 0xA000000000000000ull}, 0x0000000000000001ull},  // 5 x 2^-1076 = 2.5 units: a tie, to even (down)
    {{0x0000, 0x0000000000000001ull}, 0x0000000000000000ull},  // the smallest extended subnormal: 0
    {{0x8001, 0x8000000000000000ull}, 0x8000000000000000ull},  // -2^-16382: -0
    {{0x7FFE, 0xFFFFFFFFFFFFFFFFull}, 0x7FF0000000000000ull},  // the largest extended: overflows
    {{0x7FFF, 0xC000000000000801ull}, 0x7FF8000000000001ull},  // a NaN: the leading 52 bits of the fraction
    {{0x7FFF, 0x8000000000001000ull}, 0x7FF8000000000002ull},  // a signalling NaN: made quiet
    {{0x7FFF, 0x4000000000000001ull}, 0xFFF8000000000000ull},  // a pseudo-NaN: the default NaN
    {{0x7FFF, 0x0000000000000000ull}, 0xFFF8000000000000ull},  // a pseudo-infinity: the default NaN
    {{0x0000, 0xFFFFFFFFFFFFFFFFull}, 0x0000000000000000ull},  // a pseudo-denormal: 0, signed
};
// clang-format on

TEST(SoftExtended, StoreToDouble) {
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    for (const DoubleCase& c : kDoubleCases) {
        SCOPED_TRACE(::testing::Message() << c.x);
        EXPECT_EQ(BitCast<std::uint64_t>(number::SoftToDouble(Soft(c.x))), c.result);
        // An encoding that the unit does not support gives the default NaN
        // whatever its sign.
        bool unsupported = (c.x.signAndExponent & 0x7FFF) != 0 && (c.x.significand & kSign) == 0;
        EXPECT_EQ(BitCast<std::uint64_t>(number::SoftToDouble(-Soft(c.x))), unsupported ? c.result : c.result ^ kSign);
#if VEKTOR_HAVE_X87_EXTENDED
        volatile double stored = static_cast<double>(testing::X87FromBits(c.x.signAndExponent, c.x.significand));
        EXPECT_EQ(BitCast<std::uint64_t>(static_cast<double>(stored)), c.result);
#endif
    }
}

// Widening is exact, double's subnormals included, and the way back gives
// the same double; a signalling NaN is made quiet, as the unit's load does.
TEST(SoftExtended, FromDoubleAndBack) {
    const struct {
        double d;
        ExtendedBits x;
    } cases[] = {
        {1.0, {0x3FFF, 0x8000000000000000ull}},
        {-0.1, {0xBFFB, 0xCCCCCCCCCCCCD000ull}},
        {std::numeric_limits<double>::max(), {0x43FE, 0xFFFFFFFFFFFFF800ull}},
        {std::numeric_limits<double>::denorm_min(), {0x3BCD, 0x8000000000000000ull}},
        {0x0.8p-1022, {0x3C00, 0x8000000000000000ull}},
        {0.0, {0x0000, 0}},
        {-0.0, {0x8000, 0}},
        {std::numeric_limits<double>::infinity(), {0x7FFF, 0x8000000000000000ull}},
        {BitCast<double>(0xFFF8000000000003ull), {0xFFFF, 0xC000000000001800ull}},  // a quiet NaN
        {BitCast<double>(0x7FF0000000000001ull), {0x7FFF, 0xC000000000000800ull}},  // a signalling NaN
    };
    constexpr std::uint64_t kQuiet = std::uint64_t{1} << 51;
    for (const auto& c : cases) {
        auto bits = BitCast<std::uint64_t>(c.d);
        SCOPED_TRACE(::testing::Message() << std::hex << bits);
        EXPECT_EQ(testing::BitsOf(number::SoftFromDouble(c.d)), c.x);
        EXPECT_EQ(BitCast<std::uint64_t>(number::SoftToDouble(Soft(c.x))), std::isnan(c.d) ? bits | kQuiet : bits);
#if VEKTOR_HAVE_X87_EXTENDED
        volatile double loaded = c.d;
        EXPECT_EQ(testing::BitsOf(static_cast<long double>(loaded)), c.x);
#endif
    }
}

// The zeros are equal, infinities order at the ends, a subnormal orders
// below the smallest normal, and a NaN is unordered.
TEST(SoftExtended, Comparisons) {
    const SoftExtended zero{0, 0}, negativeZero{0, 0x8000}, one{1ull << 63, 0x3FFF}, minusOne{1ull << 63, 0xBFFF},
        subnormal{0x7FFFFFFFFFFFFFFFull, 0}, smallestNormal{1ull << 63, 1}, infinity{1ull << 63, 0x7FFF},
        nan{0xC000000000000000ull, 0xFFFF};
    EXPECT_TRUE(zero == negativeZero);
    EXPECT_FALSE(zero < negativeZero || negativeZero < zero);
    EXPECT_TRUE(minusOne < negativeZero && negativeZero < subnormal && subnormal < smallestNormal);
    EXPECT_TRUE(smallestNormal < one && one < infinity && -infinity < minusOne);
    EXPECT_TRUE(-one < -subnormal);
    EXPECT_FALSE(nan == nan || nan < one || one < nan || nan <= nan || nan >= one);
    EXPECT_TRUE(one <= one && one >= one && !(one < one));
}

struct ComparisonCase {
    ExtendedBits a, b;
    bool less, equal;  // a < b, a == b
};

// A pseudo-denormal (exponent 0 with the integer bit set) weighs as the
// normal with exponent 1 and the same significand, against normals,
// subnormals, zeros and its own twin, of either sign.
// clang-format off
const ComparisonCase kComparisonCases[] = {
    {{0x0000, 0x8000000000000000ull}, {0x0001, 0x8000000000000000ull}, false, true},   // its normal twin: equal
    {{0x8000, 0xC000000000000000ull}, {0x8001, 0xC000000000000000ull}, false, true},   // negative, its twin: equal
    {{0x0000, 0xC000000000000000ull}, {0x0001, 0x8000000000000000ull}, false, false},  // above the smallest normal
    {{0x0001, 0x8000000000000000ull}, {0x0000, 0x8000000000000001ull}, true, false},   // the smallest normal below one
    {{0x0000, 0x8000000000000000ull}, {0x0001, 0x8000000000000001ull}, true, false},   // below a larger normal
    {{0x8000, 0xC000000000000000ull}, {0x8001, 0x8000000000000000ull}, true, false},   // negative, below -2^-16382
    {{0x0000, 0x7FFFFFFFFFFFFFFFull}, {0x0000, 0x8000000000000000ull}, true, false},   // the largest subnormal below one
    {{0x8000, 0x8000000000000000ull}, {0x0000, 0x0000000000000000ull}, true, false},   // negative, below 0
    {{0x0000, 0x8000000000000000ull}, {0x8000, 0x8000000000000000ull}, false, false},  // above its negation
    {{0x0000, 0x8000000000000000ull}, {0x0000, 0x8000000000000000ull}, false, true},   // itself
    {{0x0000, 0x0000000000000001ull}, {0x0000, 0x0000000000000002ull}, true, false},   // two subnormals
    {{0x8000, 0x0000000000000002ull}, {0x8000, 0x0000000000000001ull}, true, false},   // two negative subnormals
};
// clang-format on

TEST(SoftExtended, ComparisonsAsTheUnitReads) {
    for (const ComparisonCase& c : kComparisonCases) {
        SCOPED_TRACE(::testing::Message() << c.a << " against " << c.b);
        SoftExtended a = Soft(c.a), b = Soft(c.b);
        EXPECT_EQ(a < b, c.less);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(b < a, !c.less && !c.equal);
        EXPECT_EQ(a <= b, c.less || c.equal);
#if VEKTOR_HAVE_X87_EXTENDED
        long double x = testing::X87FromBits(c.a.signAndExponent, c.a.significand),
                    y = testing::X87FromBits(c.b.signAndExponent, c.b.significand);
        EXPECT_EQ(x < y, c.less);
        EXPECT_EQ(x == y, c.equal);
        EXPECT_EQ(y < x, !c.less && !c.equal);
#endif
    }
}

// From an integer exactly and back; the binary exponent of normals and
// subnormals.
TEST(SoftExtended, IntegersAndExponents) {
    EXPECT_EQ(testing::BitsOf(number::SoftFromInteger(0)), (ExtendedBits{0, 0}));
    EXPECT_EQ(testing::BitsOf(number::SoftFromInteger(1)), (ExtendedBits{0x3FFF, 1ull << 63}));
    EXPECT_EQ(testing::BitsOf(number::SoftFromInteger(~0ull)), (ExtendedBits{0x403E, ~0ull}));
    for (std::uint64_t u : {0ull, 1ull, 10ull, 999999999999999999ull, (1ull << 63) - 1, 1ull << 62}) {
        EXPECT_EQ(number::SoftIntegerValue(number::SoftFromInteger(u)), u);
    }
    EXPECT_EQ(number::SoftBinaryExponent(number::SoftFromInteger(1)), 0);
    EXPECT_EQ(number::SoftBinaryExponent(number::SoftFromInteger(1000)), 9);
    EXPECT_EQ(number::SoftBinaryExponent({1ull << 63, 0x3FFE}), -1);
    EXPECT_EQ(number::SoftBinaryExponent({1, 0}), -16445);
    EXPECT_EQ(number::SoftBinaryExponent({0x7FFFFFFFFFFFFFFFull, 0}), -16383);
    EXPECT_EQ(number::SoftBinaryExponent({0xC000000000000000ull, 0}), -16382);  // a pseudo-denormal
    EXPECT_EQ(number::SoftIntegerValue({0xFFFFFFFFFFFFFFFFull, 0}), 0u);
    EXPECT_EQ(number::SoftIntegerValue({1ull << 63, 0x3FFF + 63}), 1ull << 63);  // 2^63: the largest exponent
    EXPECT_EQ(number::SoftIntegerValue({1ull << 63, 0x3FFF + 64}), ~0ull);       // 2^64: out of range
    EXPECT_TRUE(number::IsInf(SoftExtended{1ull << 63, 0x7FFF}));
    EXPECT_FALSE(number::IsInf(SoftExtended{0xC000000000000000ull, 0x7FFF}));  // a NaN
}

// The sticky shift in each of its ranges, also where the compiler has no
// 128-bit integers to check it against: the lost bits of either word set
// the lowest bit, and bits that are kept never do.
TEST(UInt128, ShiftRightStickyKeepsWhatIsLost) {
    const struct {
        number::UInt128 x;
        std::uint32_t count;
        number::UInt128 result;
    } cases[] = {
        {{1, 0}, 1, {0, 0x8000000000000000ull}},                        // nothing lost
        {{0, 3}, 1, {0, 1}},                                            // the lost bit of the low word
        {{4, 3}, 64, {0, 5}},                                           // the whole low word lost
        {{0x8000000000000001ull, 0}, 65, {0, 0x4000000000000001ull}},   // one bit of the high word lost
        {{0x8000000000000000ull, 0}, 65, {0, 0x4000000000000000ull}},   // a kept tie
        {{0x8000000000000100ull, 0}, 68, {0, 0x0800000000000010ull}},   // nothing lost, bit 8 kept
        {{0x8000000000000100ull, 0}, 73, {0, 0x0040000000000001ull}},   // bit 8 lost
        {{0x8000000000000000ull, 0x8000000000000000ull}, 127, {0, 1}},  // both words lost but one bit
        {{0x4000000000000000ull, 0}, 127, {0, 1}},                      // all lost
        {{0, 0}, 127, {0, 0}},                                          // nothing to lose
        {{0, 1}, 200, {0, 1}},                                          // beyond both words
        {{0, 0}, 200, {0, 0}},                                          // nothing to lose beyond them
    };
    for (const auto& c : cases) {
        number::UInt128 shifted = number::ShiftRightSticky(c.x, c.count);
        EXPECT_EQ(shifted.high, c.result.high) << c.count;
        EXPECT_EQ(shifted.low, c.result.low) << std::hex << c.x.high << ":" << c.x.low << " >> " << std::dec << c.count;
    }
}

// The quotient at the edges of its digit estimates, also where the compiler
// has no 128-bit integers to check it against.  Each digit's correction
// stops once the rest of the divisor's high half reaches 2^32, where the
// estimate can no longer be too large; the first two rows reach exactly
// 2^32 after one correction, of the high digit and of the low digit.
TEST(UInt128, DivideCorrectsEachDigitAsFarAsNeeded) {
    const struct {
        number::UInt128 n;
        std::uint64_t d;
        number::QuotientAndRemainder result;
    } cases[] = {
        {{0xB8C0C8FC8E7E6E06ull, 0xAD45F23D3B1A11DFull},
         0xB8C0C8FDFFFFFFFEull,
         {0xFFFFFFFE00000006ull, 0x58C13C453B1A11EBull}},  // high digit: the rest reaches 2^32
        {{0x287863084809C691ull, 0x06CC1604DA711448ull},
         0xD52B82F6F79B17AEull,
         {0x3099FDF5D47D380Dull, 0x327A7373B26CD072ull}},  // low digit: the rest reaches 2^32
        {{0x7FFFFFFFFFFFFFFFull, ~0ull}, 0x8000000000000000ull, {~0ull, 0x7FFFFFFFFFFFFFFFull}},
        {{0xFFFFFFFFFFFFFFFEull, ~0ull}, ~0ull, {~0ull, 0xFFFFFFFFFFFFFFFEull}},
        {{0, 1}, 0x8000000000000001ull, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.n.high << ":" << c.n.low << " / " << c.d);
        number::QuotientAndRemainder q = number::Divide128By64(c.n, c.d);
        EXPECT_EQ(q.quotient, c.result.quotient);
        EXPECT_EQ(q.remainder, c.result.remainder);
    }
}

// The two-word helpers against the compiler's 128-bit integers, where there
// are any: products, quotients with their remainders, and sticky shifts.
#if defined(__SIZEOF_INT128__)
TEST(UInt128, AgainstTheCompilersIntegers) {
    __extension__ using U128 = unsigned __int128;
    std::mt19937_64 random(20261214);
    auto join = [](number::UInt128 x) { return (U128{x.high} << 64) | x.low; };
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t a = random(), b = random();
        if (i % 4 == 1) a >>= random() % 64;
        if (i % 4 == 2) b |= ~0ull << (random() % 64);
        ASSERT_EQ(join(number::Multiply64(a, b)), U128{a} * b) << a << " " << b;
        ASSERT_EQ(join(number::Multiply64Portable(a, b)), U128{a} * b) << a << " " << b;

        std::uint64_t d = b | (1ull << 63);
        number::UInt128 n = {a % d, random()};
        if (i % 8 == 3) n.high = d - 1;
        if (i % 8 == 5) n.low = ~0ull;
        number::QuotientAndRemainder q = number::Divide128By64(n, d);
        ASSERT_EQ(q.quotient, static_cast<std::uint64_t>(join(n) / d)) << n.high << ":" << n.low << " / " << d;
        ASSERT_EQ(q.remainder, static_cast<std::uint64_t>(join(n) % d));

        auto count = static_cast<std::uint32_t>(1 + random() % 130);
        number::UInt128 shifted = number::ShiftRightSticky(n, count);
        U128 exact = count >= 128 ? 0 : join(n) >> count;
        bool lost = count >= 128 ? join(n) != 0 : (exact << count) != join(n);
        ASSERT_EQ(join(shifted) >> 1, exact >> 1) << count;
        ASSERT_EQ(shifted.low & 1, (exact & 1) | (lost ? 1u : 0u)) << count;
    }
}
#endif

}  // namespace
}  // namespace vektor
