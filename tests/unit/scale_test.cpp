#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "extended_bits.h"
#include "failure/failures.h"
#include "number/scale.h"

namespace vektor {
namespace {

using testing::BitsOf;
using testing::ExtendedBits;

// A natural number of any size, 32 bits to a word, lowest word first.
class Natural {
public:
    Natural() : words_{1} {}

    void MultiplyBy(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& w : words_) {
            std::uint64_t product = std::uint64_t{w} * factor + carry;
            w = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) words_.push_back(static_cast<std::uint32_t>(carry));
    }

    std::int32_t BitLength() const {
        std::uint32_t top = words_.back();
        std::int32_t length = static_cast<std::int32_t>(32 * (words_.size() - 1));
        for (; top != 0; top >>= 1) ++length;
        return length;
    }

    bool Bit(std::int32_t i) const { return ((words_[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1) != 0; }

private:
    std::vector<std::uint32_t> words_;
};

// The bits of the extended value nearest to n, ties to even, worked out bit
// by bit from the exact integer.
ExtendedBits Nearest(const Natural& n) {
    std::int32_t length = n.BitLength();
    std::int32_t dropped = length > 64 ? length - 64 : 0;
    std::uint64_t significand = 0;
    for (std::int32_t i = length - 1; i >= dropped; --i) significand = (significand << 1) | (n.Bit(i) ? 1 : 0);
    significand <<= 64 - (length - dropped);
    std::int32_t exponent = length - 1;  // of the leading bit
    if (dropped > 0) {
        bool half = n.Bit(dropped - 1);
        bool below = false;
        for (std::int32_t i = 0; i < dropped - 1 && !below; ++i) below = n.Bit(i);
        if (half && (below || (significand & 1) != 0)) {
            ++significand;
            if (significand == 0) {  // carried into the next binade
                significand = std::uint64_t{1} << 63;
                ++exponent;
            }
        }
    }
    return {static_cast<std::uint16_t>(exponent + 16383), significand};
}

// Every tabled power of ten against 10^k computed with integers and rounded
// to the nearest extended value: all 64 bits of the significand and the
// exponent of each of the 56 entries.
TEST(PowersOfTen, EachEntryIsTheNearestExtendedValue) {
    Natural power;  // 10^k
    for (std::int32_t k = 0; k <= 4608; ++k, power.MultiplyBy(10)) {
        const number::Extended* entry = nullptr;
        if (k < 32) {
            entry = &number::kPowersOfTen[k];
        } else if (k < 512 && k % 32 == 0) {
            entry = &number::kPowers32[k / 32 - 1];
        } else if (k % 512 == 0) {
            entry = &number::kPowers512[k / 512 - 1];
        }
        if (entry == nullptr) continue;
        SCOPED_TRACE(::testing::Message() << "1e" << k);
        EXPECT_EQ(BitsOf(*entry), Nearest(power));
        // Up to 10^27 the entry is exact: no bit of the power lies below
        // its 64 leading bits, and from 10^28 on one does.
        bool exact = true;
        for (std::int32_t i = 0; i < power.BitLength() - 64 && exact; ++i) exact = !power.Bit(i);
        EXPECT_EQ(exact, k <= number::kExactPowerLimit);
    }
}

// The tables are built by MakeExtended at compile time; at run time it gives
// the same bits, for exponents on either side of 0 (significands with their
// top bit set, as the tables write them).
TEST(MakeExtended, GivesTheSameBitsAtRunTime) {
    struct Row {
        std::uint64_t significand;
        std::int32_t exponent;
        ExtendedBits bits;
    };
    const Row rows[] = {
        {std::uint64_t{1} << 63, -63, {16383, std::uint64_t{1} << 63}},       // 1
        {std::uint64_t{1} << 63, -64, {16382, std::uint64_t{1} << 63}},       // 0.5
        {0xA000000000000000ull, -60, {16386, 0xA000000000000000ull}},         // 10
        {std::uint64_t{1} << 63, 57, {16383 + 120, std::uint64_t{1} << 63}},  // 2^120
        {0xDE0B6B3A76400000ull, -4, {16383 + 59, 0xDE0B6B3A76400000ull}},     // 1e18
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.significand << " x 2^" << row.exponent);
        volatile std::int32_t exponent = row.exponent;  // made at run time
        EXPECT_EQ(BitsOf(number::MakeExtended(row.significand, exponent)), row.bits);
    }
}

// A product is an overflow only when it is infinite and neither factor is.
TEST(MultiplyChecked, OverflowsOnlyFromFiniteFactors) {
    const number::Extended kLargest = testing::FromBits(0x7FFE, ~0ull);
    const number::Extended kTwo = number::ExtendedFromInteger(2);
    EXPECT_EQ(BitsOf(number::MultiplyChecked(number::kExtendedInfinity, kTwo)), BitsOf(number::kExtendedInfinity));
    EXPECT_EQ(BitsOf(number::MultiplyChecked(kTwo, number::kExtendedInfinity)), BitsOf(number::kExtendedInfinity));
    EXPECT_EQ(BitsOf(number::MultiplyChecked(kLargest, number::ExtendedFromInteger(1))), BitsOf(kLargest));
    EXPECT_THROW(number::MultiplyChecked(kLargest, kTwo), failure::EOverflow);
    EXPECT_THROW(number::MultiplyChecked(kTwo, kLargest), failure::EOverflow);
}

}  // namespace
}  // namespace vektor
