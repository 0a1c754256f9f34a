// The software extended type against the x87 unit, bit for bit.
//
// Input: two operands of 10 bytes each (sign and exponent, then the
// significand, little-endian) and a shape byte; missing bytes count as 0.
// The shape steers the operands to where rounding is decided: exponents a
// few places apart (sums and cancellation), products and quotients at the
// borders of the normal range and of the format (subnormal results,
// overflow), values at double's borders (the double store), significands
// with few bits set (exact products and ties) and with the double store's
// tie in their last 11 bits.  From the input a generator makes a further
// kDerivedPairs pairs of the same kinds, so that every execution compares
// many operations.
//
// For each pair both implementations compute a + b, a − b, b − a, a × b,
// a / b, b / a, the comparisons, the store to double of each operand, the
// conversions from double and from a 64-bit integer, the binary exponent,
// and the rounding to an integer that the digit generation makes; every bit
// of every result must agree.  Operands are every finite value and the
// infinities; NaN operands are left out (the conversions never meet one),
// NaN results (0 × ∞, ∞ − ∞, 0 / 0, ∞ / ∞) are compared by sign and by the
// bits that a store to double keeps.  The number of operations compared is
// printed when the process ends.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extended_bits.h"
#include "failure/floating_point.h"
#include "fuzz_check.h"
#include "number/extended.h"
#include "number/soft_extended.h"

#if !VEKTOR_HAVE_X87_EXTENDED
#error "fuzz_soft_extended compares against the x87 unit: build it on x86."
#endif

namespace {

using vektor::console::SoftExtended;
using vektor::testing::BitsOf;
using vektor::testing::ExtendedBits;
using vektor::testing::X87FromBits;
namespace console = vektor::console;

constexpr int kDerivedPairs = 48;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

std::uint64_t operationsCompared = 0;

struct Pattern {
    std::uint16_t signAndExponent;
    std::uint64_t significand;
};

// A finite value or an infinity with this sign, exponent and significand:
// the integer bit set exactly when the exponent is not 0.
Pattern Canonical(std::uint16_t signAndExponent, std::uint64_t significand) {
    std::uint16_t biased = signAndExponent & 0x7FFF;
    if (biased == 0x7FFF) return {signAndExponent, kIntegerBit};
    if (biased == 0) return {signAndExponent, significand & ~kIntegerBit};
    return {signAndExponent, significand | kIntegerBit};
}

std::uint16_t WithExponent(std::uint16_t signAndExponent, std::int64_t biased) {
    if (biased < 0) biased = 0;
    if (biased > 0x7FFE) biased = 0x7FFE;
    return static_cast<std::uint16_t>((signAndExponent & 0x8000) | biased);
}

// Shapes the pair (a, b) by the bits of shape; see the head of the file.
void Shape(Pattern& a, Pattern& b, std::uint8_t shape, std::int64_t delta) {
    std::int64_t ea = a.signAndExponent & 0x7FFF;
    std::int64_t d = delta % 80 - 40;
    switch (shape & 0x0F) {
        case 0:
        case 1:
            break;  // as they come
        case 2:
            b.signAndExponent = WithExponent(b.signAndExponent, ea + d);  // sums, near 1 quotients
            break;
        case 3:
            b.signAndExponent = WithExponent(b.signAndExponent, 16384 - ea + d);  // a × b near the subnormals
            break;
        case 4:
            b.signAndExponent = WithExponent(b.signAndExponent, 49149 - ea + d);  // a × b near overflow
            break;
        case 5:
            b.signAndExponent = WithExponent(b.signAndExponent, ea + 16382 + d);  // a / b near the subnormals
            break;
        case 6:
            b.signAndExponent = WithExponent(b.signAndExponent, ea - 16383 + d);  // a / b near overflow
            break;
        case 7:
            a.signAndExponent = WithExponent(a.signAndExponent, 16383 + 1024 + d);  // double's overflow border
            break;
        case 8:
            a.signAndExponent = WithExponent(a.signAndExponent, 16383 - 1022 - 52 + d);  // double's subnormals
            break;
        case 9:
            a.signAndExponent = WithExponent(a.signAndExponent, 16383 - 1022 + d);  // double's smallest normal
            break;
        case 10:
            a.signAndExponent = WithExponent(a.signAndExponent, d + 40);  // the format's subnormals
            b.signAndExponent = WithExponent(b.signAndExponent, (delta >> 8) % 80);
            break;
        case 11:
            a.signAndExponent = WithExponent(a.signAndExponent, 16383 + (delta % 70));  // integers up to 2^70
            break;
        default:
            b.signAndExponent = WithExponent(b.signAndExponent, ea + d % 3);
            break;
    }
    switch ((shape >> 4) & 0x3) {
        case 0:
            break;
        case 1:  // few bits: exact products, ties
            a.significand = kIntegerBit | (std::uint64_t{1} << (delta & 63)) | (a.significand & 1);
            b.significand = kIntegerBit | (std::uint64_t{1} << ((delta >> 6) & 63));
            break;
        case 2:  // the double store's tie and its neighbours
            a.significand = (a.significand & ~std::uint64_t{0x7FF}) | (0x3FF + (delta & 3));
            break;
        case 3:  // long runs of ones or zeros
            a.significand = (delta & 1) != 0 ? ~std::uint64_t{0} << (delta & 63) : a.significand >> (delta & 63);
            b.significand = ~(b.significand >> ((delta >> 6) & 63));
            break;
    }
    a = Canonical(a.signAndExponent, a.significand);
    b = Canonical(b.signAndExponent, b.significand);
}

SoftExtended Soft(Pattern p) {
    return {p.significand, p.signAndExponent};
}

long double Hardware(Pattern p) {
    return X87FromBits(p.signAndExponent, p.significand);
}

// A NaN compares by sign and by the bits that a store to double keeps of its
// payload: the leading 52 bits of the fraction, made quiet.
ExtendedBits SoftBits(SoftExtended x) {
    if (!console::IsNan(x)) return BitsOf(x);
    std::uint64_t kept = (x.significand | (std::uint64_t{1} << 62)) & ~std::uint64_t{0x7FF};
    return {static_cast<std::uint16_t>(x.signAndExponent | 0x7FFF), kIntegerBit | kept};
}

void Same(const char* what, long double hardware, SoftExtended soft, Pattern a, Pattern b) {
    ++operationsCompared;
    ExtendedBits h = BitsOf(hardware), s = SoftBits(soft);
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
    auto h = std::bit_cast<std::uint64_t>(StoreToDouble(Hardware(a)));
    auto s = std::bit_cast<std::uint64_t>(console::SoftToDouble(Soft(a)));
    FUZZ_CHECK(h == s, "double store of %04X:%016llX: x87 %016llX, software %016llX", a.signAndExponent,
               static_cast<unsigned long long>(a.significand), static_cast<unsigned long long>(h),
               static_cast<unsigned long long>(s));
}

void CompareConversions(Pattern a) {
    // The significand read as a double and as an integer.
    auto d = std::bit_cast<double>(a.significand);
    if (!std::isnan(d)) Same("from double", static_cast<long double>(d), console::SoftFromDouble(d), a, a);
    Same("from integer", static_cast<long double>(a.significand), console::SoftFromInteger(a.significand), a, a);

    long double h = Hardware(a);
    SoftExtended s = Soft(a);
    if (std::isfinite(h) && h != 0) {
        ++operationsCompared;
        FUZZ_CHECK(std::ilogb(h) == console::SoftBinaryExponent(s), "binary exponent of %04X:%016llX: %d, %d",
                   a.signAndExponent, static_cast<unsigned long long>(a.significand), std::ilogb(h),
                   console::SoftBinaryExponent(s));
    }
    // The digit generation's rounding to an integer, for 0 <= x < 2^63.
    if (!std::signbit(h) && h < 0x1p63L) {
        const long double twoTo63 = 0x1p63L;
        const SoftExtended softTwoTo63 = console::MakeSoftExtended(kIntegerBit, 0);
        long double roundedH = (h + twoTo63) - twoTo63;
        SoftExtended roundedS = (s + softTwoTo63) - softTwoTo63;
        Same("rounding to an integer", roundedH, roundedS, a, a);
        ++operationsCompared;
        FUZZ_CHECK(static_cast<std::uint64_t>(roundedH) == console::SoftIntegerValue(roundedS),
                   "integer value of %04X:%016llX", a.signAndExponent, static_cast<unsigned long long>(a.significand));
    }
}

void ComparePair(Pattern a, Pattern b) {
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

std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void ReportCount() {
    std::fprintf(stderr, "fuzz_soft_extended: %llu operations compared\n",
                 static_cast<unsigned long long>(operationsCompared));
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
    Shape(a, b, input[20], static_cast<std::int64_t>(delta & 0x7FFFFFFF));
    ComparePair(a, b);

    std::uint64_t state = sigA ^ (sigB << 1) ^ delta ^ (static_cast<std::uint64_t>(seA) << 48) ^ input[20];
    for (int i = 0; i < kDerivedPairs; ++i) {
        std::uint64_t bits = SplitMix(state);
        Pattern c = {static_cast<std::uint16_t>(bits), SplitMix(state)};
        Pattern d = {static_cast<std::uint16_t>(bits >> 16), SplitMix(state)};
        Shape(c, d, static_cast<std::uint8_t>(bits >> 32), static_cast<std::int64_t>((bits >> 40) & 0xFFFFFF));
        ComparePair(c, d);
    }
    return 0;
}
