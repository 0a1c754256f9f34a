// The file of vectors that the x87 unit made (tests/vectors/x87.vec),
// replayed with this build's extended type, whichever it is: the four
// operations, the comparisons, the stores to double, the widening of a
// double, the integer value and the binary exponent must give the unit's
// bits on every machine.  The vectors are built into the test, so that it
// needs no file at run time (also under an emulator).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "extended_bits.h"
#include "failure/floating_point.h"
#include "number/bit_cast.h"
#include "number/extended.h"
#include "x87_vectors.h"

namespace vektor::testing {
extern const unsigned char kX87Vectors[];
extern const std::size_t kX87Vectors_SIZE;
}  // namespace vektor::testing

namespace vektor {
namespace {

using number::Extended;
using testing::BitsOf;
using testing::ExtendedBits;
namespace x87vectors = testing::x87vectors;

Extended FromBits(ExtendedBits b) {
    return testing::FromBits(b.signAndExponent, b.significand);
}

// The store to double without the overflow check of RoundToDouble.
std::uint64_t StoreToDouble(Extended x) {
#if VEKTOR_EXTENDED_SOFTWARE
    return BitCast<std::uint64_t>(number::SoftToDouble(x));
#else
    volatile double stored = static_cast<double>(x);
    return BitCast<std::uint64_t>(static_cast<double>(stored));
#endif
}

std::string Text(std::uint64_t v) {
    std::ostringstream os;
    os << std::hex << std::uppercase << v;
    return os.str();
}
std::string Text(const ExtendedBits& b) {
    std::ostringstream os;
    os << b;
    return os.str();
}
std::string Text(bool v) {
    return v ? "true" : "false";
}
std::string Text(std::int16_t v) {
    return std::to_string(v);
}

// Compares each vector and reports the first few that differ in full; the
// rest only count.
class Replay {
public:
    template <typename T>
    void Check(std::size_t record, const char* operation, const std::string& operands, T recorded, T computed) {
        ++vectors_;
        if (recorded == computed) return;
        if (++differing_ <= kShown) {
            ADD_FAILURE() << "record " << record << ": " << operation << " of " << operands << ": the x87 unit gave "
                          << Text(recorded) << ", this build " << Text(computed);
        }
    }
    int differing() const { return differing_; }
    int vectors() const { return vectors_; }

private:
    static constexpr int kShown = 5;
    int differing_ = 0;
    int vectors_ = 0;
};

TEST(X87Vectors, EveryBuildGivesTheUnitsBits) {
    failure::InitFloatingPoint();
    const unsigned char* data = testing::kX87Vectors;
    std::size_t size = testing::kX87Vectors_SIZE;
    ASSERT_GE(size, sizeof x87vectors::kMark);
    ASSERT_EQ(std::memcmp(data, x87vectors::kMark, sizeof x87vectors::kMark), 0) << "not a file of x87 vectors";
    size -= sizeof x87vectors::kMark;
    data += sizeof x87vectors::kMark;
    ASSERT_EQ(size % x87vectors::kRecordSize, 0u) << "the file ends inside a record";

    Replay replay;
    for (std::size_t i = 0; i < size / x87vectors::kRecordSize; ++i) {
        x87vectors::Record r = x87vectors::Decode(data + i * x87vectors::kRecordSize);
        Extended a = FromBits(r.a), b = FromBits(r.b);
        std::string pair = Text(r.a) + " and " + Text(r.b);
        replay.Check(i, "a + b", pair, r.sum, BitsOf(a + b));
        replay.Check(i, "a - b", pair, r.difference, BitsOf(a - b));
        replay.Check(i, "a * b", pair, r.product, BitsOf(a * b));
        replay.Check(i, "a / b", pair, r.quotient, BitsOf(a / b));
        replay.Check(i, "a < b", pair, r.less, a < b);
        replay.Check(i, "a == b", pair, r.equal, a == b);
        replay.Check(i, "b < a", pair, r.greater, b < a);
        replay.Check(i, "store to double", Text(r.a), r.aDouble, StoreToDouble(a));
        replay.Check(i, "store to double", Text(r.b), r.bDouble, StoreToDouble(b));
        replay.Check(i, "widening of the double", Text(r.d), r.widened,
                     BitsOf(number::ExtendedFromDouble(BitCast<double>(r.d))));
        replay.Check(i, "integer value", Text(r.n), r.integer, number::IntegerValue(FromBits(r.n)));
        if (r.exponent != x87vectors::kNoExponent) {
            replay.Check(i, "binary exponent", Text(r.a), r.exponent,
                         static_cast<std::int16_t>(number::BinaryExponent(a)));
        }
    }
    EXPECT_EQ(replay.differing(), 0) << "of " << replay.vectors() << " vectors";
}

}  // namespace
}  // namespace vektor
