// libFuzzer options: -max_len=29 (longer inputs only slow the fuzzing down)
// The software extended type against the x87 unit, bit for bit.
//
// Input: two operands of 10 bytes each (sign and exponent, then the
// significand, little-endian) and a shape byte; missing bytes count as 0.
// The shape steers the operands to where results are decided, as
// draw_operands.h describes: exponents at the borders that rounding, the
// subnormals, overflow and the double store meet, significands with few bits
// set or with the double store's tie, and special operands (zeros,
// infinities, quiet and signalling NaNs, NaNs with equal significands, the
// encodings that the unit does not support, and pseudo-denormals).  From the input a generator
// makes a further kDerivedPairs pairs of the same kinds, so that every
// execution compares many operations.
//
// For each pair both implementations compute a + b, a − b, b − a, a × b,
// a / b, b / a, the comparisons, the store to double of each operand, the
// conversions from double and from a 64-bit integer, the binary exponent,
// and the rounding to an integer that the digit generation makes; all 80
// bits of every result must agree, NaN payloads included.  The number of
// operations compared is printed when the process ends.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "draw_operands.h"
#include "extended_bits.h"
#include "failure/floating_point.h"
#include "fuzz_check.h"
#include "number/bit_cast.h"
#include "number/extended.h"
#include "number/soft_extended.h"

#if !VEKTOR_HAVE_X87_EXTENDED
#error "fuzz_soft_extended compares against the x87 unit: build it on x86."
#endif

namespace {

using vektor::number::SoftExtended;
using vektor::testing::BitsOf;
using vektor::testing::ExtendedBits;
using vektor::testing::Pattern;
using vektor::testing::X87FromBits;
namespace number = vektor::number;

constexpr int kDerivedPairs = 48;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

std::uint64_t operationsCompared = 0;
std::uint64_t operationsOnNans = 0;             // of them, on a pair with a NaN or unsupported operand
std::uint64_t operationsOnPseudoDenormals = 0;  // of them, on a pair with a pseudo-denormal operand

SoftExtended Soft(Pattern p) {
    return {p.significand, p.signAndExponent};
}

long double Hardware(Pattern p) {
    return X87FromBits(p.signAndExponent, p.significand);
}

void Same(const char* what, long double hardware, SoftExtended soft, Pattern a, Pattern b) {
    ++operationsCompared;
    ExtendedBits h = BitsOf(hardware), s = BitsOf(soft);
    FUZZ_CHECK(h == s, "%s of %04X:%016llX and %04X:%016llX: x87 %04X:%016llX, software %04X:%016llX", what,
               a.signAndExponent, static_cast<unsigned long long>(a.significand), b.signAndExponent,
               static_cast<unsigned long long>(b.significand), h.signAndExponent,
               static_cast<unsigned long long>(h.significand), s.signAndExponent,
               static_cast<unsigned long long>(s.significand));
}

void SameFlag(const char* what, bool hardware, bool soft, Pattern a, Pattern b) {
    ++operationsCompared;
    FUZZ_CHECK(hardware == soft, "%s of %04X:%016llX and %04X:%016llX: x87 %d, software %d", what, a.signAndExponent,
               static_cast<unsigned long long>(a.significand), b.signAndExponent,
               static_cast<unsigned long long>(b.significand), hardware, soft);
}

double StoreToDouble(long double x) {
    volatile double stored = static_cast<double>(x);
    return stored;
}

void CompareDouble(Pattern a) {
    ++operationsCompared;
    auto h = vektor::BitCast<std::uint64_t>(StoreToDouble(Hardware(a)));
    auto s = vektor::BitCast<std::uint64_t>(number::SoftToDouble(Soft(a)));
    FUZZ_CHECK(h == s, "double store of %04X:%016llX: x87 %016llX, software %016llX", a.signAndExponent,
               static_cast<unsigned long long>(a.significand), static_cast<unsigned long long>(h),
               static_cast<unsigned long long>(s));
}

void CompareConversions(Pattern a) {
    // The significand read as a double (a signalling NaN among them) and as
    // an integer.
    auto d = vektor::BitCast<double>(a.significand);
    Same("from double", static_cast<long double>(d), number::SoftFromDouble(d), a, a);
    if (number::IsNan(Soft(a))) {
        double nan = vektor::BitCast<double>((std::uint64_t{a.signAndExponent & 0x8000u} << 48) |
                                             (std::uint64_t{0x7FF} << 52) | (a.significand >> 11) | 1);
        Same("from a double NaN", static_cast<long double>(nan), number::SoftFromDouble(nan), a, a);
    }
    Same("from integer", static_cast<long double>(a.significand), number::SoftFromInteger(a.significand), a, a);

    long double h = Hardware(a);
    SoftExtended s = Soft(a);
    if (std::isfinite(h) && h != 0) {
        ++operationsCompared;
        FUZZ_CHECK(std::ilogb(h) == number::SoftBinaryExponent(s), "binary exponent of %04X:%016llX: %d, %d",
                   a.signAndExponent, static_cast<unsigned long long>(a.significand), std::ilogb(h),
                   number::SoftBinaryExponent(s));
    }
    // The digit generation's rounding to an integer, for 0 <= x < 2^63.
    if (!std::signbit(h) && h < 0x1p63L) {
        const long double twoTo63 = 0x1p63L;
        const SoftExtended softTwoTo63 = number::MakeSoftExtended(kIntegerBit, 0);
        long double roundedH = (h + twoTo63) - twoTo63;
        SoftExtended roundedS = (s + softTwoTo63) - softTwoTo63;
        Same("rounding to an integer", roundedH, roundedS, a, a);
        ++operationsCompared;
        FUZZ_CHECK(static_cast<std::uint64_t>(roundedH) == number::SoftIntegerValue(roundedS),
                   "integer value of %04X:%016llX", a.signAndExponent, static_cast<unsigned long long>(a.significand));
    }
}

void CompareAll(Pattern a, Pattern b) {
    long double ha = Hardware(a), hb = Hardware(b);
    SoftExtended sa = Soft(a), sb = Soft(b);
    Same("a + b", ha + hb, sa + sb, a, b);
    Same("a - b", ha - hb, sa - sb, a, b);
    Same("b - a", hb - ha, sb - sa, a, b);
    Same("a * b", ha * hb, sa * sb, a, b);
    Same("a / b", ha / hb, sa / sb, a, b);
    Same("b / a", hb / ha, sb / sa, a, b);
    SameFlag("a < b", ha < hb, sa < sb, a, b);
    SameFlag("a == b", ha == hb, sa == sb, a, b);
    SameFlag("a <= b", ha <= hb, sa <= sb, a, b);
    SameFlag("b < a", hb < ha, sb < sa, a, b);
    CompareDouble(a);
    CompareDouble(b);
    CompareConversions(a);
}

bool IsPseudoDenormal(Pattern p) {
    return (p.signAndExponent & 0x7FFF) == 0 && (p.significand & kIntegerBit) != 0;
}

void ComparePair(Pattern a, Pattern b) {
    std::uint64_t before = operationsCompared;
    CompareAll(a, b);
    if (number::IsNan(Soft(a)) || number::IsNan(Soft(b))) operationsOnNans += operationsCompared - before;
    if (IsPseudoDenormal(a) || IsPseudoDenormal(b)) operationsOnPseudoDenormals += operationsCompared - before;
}

void ReportCount() {
    std::fprintf(
        stderr,
        "fuzz_soft_extended: %llu operations compared, %llu of them on a NaN or unsupported operand, %llu on a "
        "pseudo-denormal\n",
        static_cast<unsigned long long>(operationsCompared), static_cast<unsigned long long>(operationsOnNans),
        static_cast<unsigned long long>(operationsOnPseudoDenormals));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vektor::failure::InitFloatingPoint();
    std::atexit(ReportCount);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t input[29] = {};
    std::memcpy(input, data, size < sizeof input ? size : sizeof input);
    std::uint16_t seA, seB;
    std::uint64_t sigA, sigB, delta;
    std::memcpy(&seA, input, 2);
    std::memcpy(&sigA, input + 2, 8);
    std::memcpy(&seB, input + 10, 2);
    std::memcpy(&sigB, input + 12, 8);
    std::memcpy(&delta, input + 21, 8);
    Pattern a = {seA, sigA}, b = {seB, sigB};
    vektor::testing::Shape(a, b, input[20], static_cast<std::int64_t>(delta & 0x7FFFFFFF));
    ComparePair(a, b);

    std::uint64_t state = sigA ^ (sigB << 1) ^ delta ^ (static_cast<std::uint64_t>(seA) << 48) ^ input[20];
    for (int i = 0; i < kDerivedPairs; ++i) {
        Pattern c, d;
        vektor::testing::DrawPair(state, c, d);
        ComparePair(c, d);
    }
    return 0;
}
