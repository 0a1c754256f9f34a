// Records what the x87 unit computes on drawn operands, as the file of test
// vectors that every build replays (x87_vectors.h gives its layout):
//
//   make_x87_vectors FILE
//
// The operands are drawn as the fuzz target draws them (draw_operands.h),
// from a fixed seed, so that the same program on any x86 machine writes the
// same file.  After the drawn pairs come pairs made for a case that
// drawing all but never meets: quotients below the normal range whose bits
// tie where they are rounded (see TiePair).  The
// unit runs in the program's own mode: round to nearest, 64-bit precision,
// every fault masked.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "draw_operands.h"
#include "extended_bits.h"
#include "failure/floating_point.h"
#include "number/bit_cast.h"
#include "x87_vectors.h"

#if !VEKTOR_HAVE_X87_EXTENDED
#error "make_x87_vectors records the x87 unit's results: build it on x86, where long double is the unit's format."
#endif

namespace {

using vektor::testing::BitsOf;
using vektor::testing::Pattern;
using vektor::testing::X87FromBits;
namespace x87vectors = vektor::testing::x87vectors;

constexpr std::uint64_t kSeed = 20261214;
constexpr int kRecords = 2600;
constexpr int kTieRecords = 120;

long double Hardware(Pattern p) {
    return X87FromBits(p.signAndExponent, p.significand);
}

std::uint64_t StoreToDouble(long double x) {
    volatile double stored = static_cast<double>(x);
    return vektor::BitCast<std::uint64_t>(static_cast<double>(stored));
}

// A NaN or an encoding that the unit does not support: anything but a
// finite value or an infinity.
bool IsNoNumber(Pattern p) {
    std::uint16_t biased = p.signAndExponent & 0x7FFF;
    bool integerBit = (p.significand >> 63) != 0;
    if (biased == 0x7FFF) return p.significand != (std::uint64_t{1} << 63);
    return biased != 0 && !integerBit;
}

// The double widened beside the pair: by turns a's and b's stores to
// double, a's significand read as a double, and a double NaN with a's
// payload (signalling when a's quiet bit is clear).
std::uint64_t DrawDouble(int i, Pattern a, Pattern b) {
    switch (i % 4) {
        case 0:
            return StoreToDouble(Hardware(a));
        case 1:
            return a.significand;
        case 2: {
            std::uint64_t fraction = (a.significand >> 11) & ((std::uint64_t{1} << 52) - 1);
            if ((fraction & ((std::uint64_t{1} << 51) - 1)) == 0) fraction |= 1;
            return (std::uint64_t{a.signAndExponent & 0x8000u} << 48) | (std::uint64_t{0x7FF} << 52) | fraction;
        }
        default:
            return StoreToDouble(Hardware(b));
    }
}

// An integral value below 2^63: a rounded to an integer as the digit
// generation rounds it, where a is in range, else an integer drawn from a's
// significand.
long double DrawIntegral(Pattern a) {
    const long double twoTo63 = 0x1p63L;
    long double h = Hardware(a);
    if (!std::signbit(h) && h < twoTo63) {
        long double rounded = (h + twoTo63) - twoTo63;
        if (rounded < twoTo63) return rounded;
    }
    return static_cast<long double>(a.significand >> (1 + (a.signAndExponent & 0x7FFF) % 63));
}

// The inverse of an odd number modulo 2^64 (Newton's iteration: each step
// doubles the bits that are right).
std::uint64_t InverseOfOdd(std::uint64_t t) {
    std::uint64_t inverse = t;  // right in its low 3 bits
    for (int i = 0; i < 5; ++i) inverse *= 2 - t * inverse;
    return inverse;
}

// A pair whose quotient lies below the normal range, where the rounding
// takes place above the last of the 64 bits that the division of the
// significands gives: s places above it, s from 1 to 62.  There the
// quotient's bits q can tie, and the remainder r alone tells whether the
// exact quotient lies on the tie or beyond it.  With w = s − 1, q = t × 2^w
// for an odd t of 64 − w bits, so that q's bits below the rounding place
// are one half exactly, and r = ρ × 2^w: by turns ρ = 0 (a tie, to even),
// ρ = 1 (0 < 2r < b: up all the same) and ρ = 2^(63 − w) − 1 (2r > b: up).  The significand of b is 2^63 plus
// drawn bits, its low 63 − w bits chosen so that t × b + ρ is a multiple of
// 2^(63 − w), which makes a = (t × b + ρ) / 2^(63 − w) the significand for
// which a × 2^63 = q × b + r; and the exponents put the quotient s places
// below the normal range.
void TiePair(std::uint64_t& state, int i, Pattern& a, Pattern& b) {
    using vektor::testing::SplitMix;
    const std::uint64_t r = SplitMix(state), rt = SplitMix(state), rb = SplitMix(state);
    const int w = static_cast<int>(r % 61);
    const int lowBits = 63 - w;
    const std::uint64_t lowMask = (std::uint64_t{1} << lowBits) - 1;
    // t below 1.25 × 2^(63 − w) and b's significand below 1.5 × 2^63, so
    // that a stays below 2^64.
    const std::uint64_t t = (std::uint64_t{1} << lowBits) | ((rt >> (w + 3)) & lowMask) | 1;
    const std::uint64_t rho = i % 3 == 0 ? 0 : i % 3 == 1 ? 1 : lowMask;
    const std::uint64_t bLow = (0 - rho * InverseOfOdd(t)) & lowMask;
    const std::uint64_t bSignificand = (std::uint64_t{1} << 63) | ((rb >> 2) & ~lowMask) | bLow;
    // t × b + ρ in two 64-bit halves, then shifted down by 63 − w.
    const std::uint64_t tLow = t & 0xFFFFFFFF, tHigh = t >> 32;
    const std::uint64_t bLow32 = bSignificand & 0xFFFFFFFF, bHigh32 = bSignificand >> 32;
    const std::uint64_t middle = tHigh * bLow32 + ((tLow * bLow32) >> 32);
    const std::uint64_t middle2 = tLow * bHigh32 + (middle & 0xFFFFFFFF);
    std::uint64_t high = tHigh * bHigh32 + (middle >> 32) + (middle2 >> 32);
    const std::uint64_t low = t * bSignificand + rho;
    if (low < rho) ++high;
    const std::uint64_t aSignificand = (high << (64 - lowBits)) | (low >> lowBits);
    // Both normal, a's exponent w + 16383 below b's: the quotient's biased
    // exponent is −w, s = w + 1 places below the normal range.
    const std::int64_t eb = w + 1 + static_cast<std::int64_t>((r >> 8) % static_cast<std::uint64_t>(16383 - w));
    const std::int64_t biasedA = eb - w, biasedB = eb + 16383;
    a = {static_cast<std::uint16_t>((((r >> 62) & 1) << 15) | static_cast<std::uint64_t>(biasedA)), aSignificand};
    b = {static_cast<std::uint16_t>((((r >> 63) & 1) << 15) | static_cast<std::uint64_t>(biasedB)), bSignificand};
}

// What the unit computes on the pair, as the record of the i-th pair.
x87vectors::Record Compute(int i, Pattern a, Pattern b) {
    long double ha = Hardware(a), hb = Hardware(b);
    x87vectors::Record r;
    r.a = {a.signAndExponent, a.significand};
    r.b = {b.signAndExponent, b.significand};
    r.sum = BitsOf(ha + hb);
    r.difference = BitsOf(ha - hb);
    r.product = BitsOf(ha * hb);
    r.quotient = BitsOf(ha / hb);
    r.less = ha < hb;
    r.equal = ha == hb;
    r.greater = hb < ha;
    r.aDouble = StoreToDouble(ha);
    r.bDouble = StoreToDouble(hb);
    r.d = DrawDouble(i, a, b);
    volatile double d = vektor::BitCast<double>(r.d);
    r.widened = BitsOf(static_cast<long double>(d));
    long double n = DrawIntegral(a);
    r.n = BitsOf(n);
    r.integer = static_cast<std::uint64_t>(static_cast<std::int64_t>(n));
    bool hasExponent = !IsNoNumber(a) && std::isfinite(ha) && ha != 0;
    r.exponent = hasExponent ? static_cast<std::int16_t>(std::ilogb(ha)) : x87vectors::kNoExponent;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_x87_vectors FILE\n");
        return 2;
    }
    vektor::failure::InitFloatingPoint();
    std::vector<unsigned char> file(x87vectors::kMark, x87vectors::kMark + sizeof x87vectors::kMark);
    std::uint64_t state = kSeed;
    for (int i = 0; i < kRecords + kTieRecords; ++i) {
        Pattern a, b;
        if (i < kRecords) {
            vektor::testing::DrawPair(state, a, b);
        } else {
            TiePair(state, i, a, b);
        }
        std::size_t at = file.size();
        file.resize(at + x87vectors::kRecordSize);
        x87vectors::Encode(Compute(i, a, b), file.data() + at);
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("make_x87_vectors: %d records, %zu bytes, in %s\n", kRecords + kTieRecords, file.size(), argv[1]);
    return 0;
}
