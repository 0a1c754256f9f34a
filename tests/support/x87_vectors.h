// The file of test vectors that the x87 unit made (tests/vectors/x87.vec):
// its layout, shared by the generator that writes it and the test that
// replays it.
//
// The file is an 8-byte mark, "x87vec1\n", and then records of kRecordSize
// bytes, every number little-endian.  A record holds one pair of operands
// (a, b), drawn or, in the last records, made to tie below the normal range
// when divided (make_x87_vectors.cpp), and the unit's results of twelve
// operations on them:
//
//   offset  size  field
//        0    10  a: sign and exponent (2 bytes), then the significand (8)
//       10    10  b
//       20    10  a + b
//       30    10  a − b
//       40    10  a × b
//       50    10  a / b
//       60     1  comparisons: bit 0 a < b, bit 1 a == b, bit 2 b < a
//       61     8  a stored to double (the double's bits)
//       69     8  b stored to double
//       77     8  d, a double drawn beside the pair (bits)
//       85    10  d widened to extended
//       95    10  n, an integral value with 0 <= n < 2^63
//      105     8  n's integer value
//      113     2  a's binary exponent (signed), or kNoExponent where a is
//                 zero, infinite, a NaN or an unsupported encoding
#pragma once

#include <cstddef>
#include <cstdint>

#include "extended_bits.h"

namespace vektor::testing::x87vectors {

inline constexpr char kMark[8] = {'x', '8', '7', 'v', 'e', 'c', '1', '\n'};
inline constexpr std::size_t kRecordSize = 115;
inline constexpr std::int16_t kNoExponent = INT16_MIN;

struct Record {
    ExtendedBits a, b;
    ExtendedBits sum, difference, product, quotient;
    bool less, equal, greater;
    std::uint64_t aDouble, bDouble;
    std::uint64_t d;
    ExtendedBits widened;
    ExtendedBits n;
    std::uint64_t integer;
    std::int16_t exponent;
};

namespace detail {

inline std::uint64_t Get(const unsigned char* p, int size) {
    std::uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
inline void Put(unsigned char* p, std::uint64_t v, int size) {
    for (int i = 0; i < size; ++i, v >>= 8) p[i] = static_cast<unsigned char>(v & 0xFF);
}
inline ExtendedBits GetExtended(const unsigned char* p) {
    return {static_cast<std::uint16_t>(Get(p, 2)), Get(p + 2, 8)};
}
inline void PutExtended(unsigned char* p, ExtendedBits x) {
    Put(p, x.signAndExponent, 2);
    Put(p + 2, x.significand, 8);
}

}  // namespace detail

inline Record Decode(const unsigned char* p) {
    using detail::Get;
    using detail::GetExtended;
    Record r;
    r.a = GetExtended(p);
    r.b = GetExtended(p + 10);
    r.sum = GetExtended(p + 20);
    r.difference = GetExtended(p + 30);
    r.product = GetExtended(p + 40);
    r.quotient = GetExtended(p + 50);
    r.less = (p[60] & 1) != 0;
    r.equal = (p[60] & 2) != 0;
    r.greater = (p[60] & 4) != 0;
    r.aDouble = Get(p + 61, 8);
    r.bDouble = Get(p + 69, 8);
    r.d = Get(p + 77, 8);
    r.widened = GetExtended(p + 85);
    r.n = GetExtended(p + 95);
    r.integer = Get(p + 105, 8);
    r.exponent = static_cast<std::int16_t>(static_cast<std::uint16_t>(Get(p + 113, 2)));
    return r;
}

inline void Encode(const Record& r, unsigned char* p) {
    using detail::Put;
    using detail::PutExtended;
    PutExtended(p, r.a);
    PutExtended(p + 10, r.b);
    PutExtended(p + 20, r.sum);
    PutExtended(p + 30, r.difference);
    PutExtended(p + 40, r.product);
    PutExtended(p + 50, r.quotient);
    p[60] = static_cast<unsigned char>((r.less ? 1 : 0) | (r.equal ? 2 : 0) | (r.greater ? 4 : 0));
    Put(p + 61, r.aDouble, 8);
    Put(p + 69, r.bDouble, 8);
    Put(p + 77, r.d, 8);
    PutExtended(p + 85, r.widened);
    PutExtended(p + 95, r.n);
    Put(p + 105, r.integer, 8);
    Put(p + 113, static_cast<std::uint16_t>(r.exponent), 2);
}

}  // namespace vektor::testing::x87vectors
