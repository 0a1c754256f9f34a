// Records what the x87 unit computes on drawn operands, as the file of test
// vectors that every build replays (x87_vectors.h gives its layout):
//
//   make_x87_vectors FILE
//
// The operands are drawn as the fuzz target draws them (draw_operands.h),
// from a fixed seed, so that the same program on any x86 machine writes the
// same file.  The unit runs in the program's own mode: round to nearest,
// 64-bit precision, every fault masked.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "draw_operands.h"
#include "extended_bits.h"
#include "failure/floating_point.h"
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

long double Hardware(Pattern p) {
    return X87FromBits(p.signAndExponent, p.significand);
}

std::uint64_t StoreToDouble(long double x) {
    volatile double stored = static_cast<double>(x);
    return std::bit_cast<std::uint64_t>(static_cast<double>(stored));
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_x87_vectors FILE\n");
        return 2;
    }
    vektor::failure::InitFloatingPoint();
    std::vector<unsigned char> file(x87vectors::kMark, x87vectors::kMark + sizeof x87vectors::kMark);
    std::uint64_t state = kSeed;
    for (int i = 0; i < kRecords; ++i) {
        Pattern a, b;
        vektor::testing::DrawPair(state, a, b);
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
        volatile double d = std::bit_cast<double>(r.d);
        r.widened = BitsOf(static_cast<long double>(d));
        long double n = DrawIntegral(a);
        r.n = BitsOf(n);
        r.integer = static_cast<std::uint64_t>(static_cast<std::int64_t>(n));
        bool hasExponent = !IsNoNumber(a) && std::isfinite(ha) && ha != 0;
        r.exponent = hasExponent ? static_cast<std::int16_t>(std::ilogb(ha)) : x87vectors::kNoExponent;
        std::size_t at = file.size();
        file.resize(at + x87vectors::kRecordSize);
        x87vectors::Encode(r, file.data() + at);
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("make_x87_vectors: %d records, %zu bytes, in %s\n", kRecords, file.size(), argv[1]);
    return 0;
}
