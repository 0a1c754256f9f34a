#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "console_fixture.h"
#include "extended_bits.h"

namespace vektor {
namespace {

// What WriteFixed hands to standard output: into a stream not yet open, and
// after a prompt into an open one with room, where blanks and text go into
// the buffer together.  Both must give the same field.
class WriteFixed : public testing::ConsoleTest {
protected:
    std::string Written(number::Extended value, std::int32_t width, std::int32_t decimals) {
        SetUp();
        console::WriteFixed(value, width, decimals);
        console::FlushConsoleOut();
        const std::string fresh = fake().Output();
        SetUp();
        console::WriteText(u"A[1]:=");
        console::WriteFixed(value, width, decimals);
        console::FlushConsoleOut();
        EXPECT_EQ(fake().Output(), "A[1]:=" + fresh) << "after a prompt";
        EXPECT_EQ(console::IoError, 0);
        return fresh;
    }
};

struct FixedCase {
    double value;  // every listed value is a double, widened exactly
    const char* text;
};

using testing::kInf;

// Width 8, 2 decimals: the listing of the dialogue.
const FixedCase kListingCases[] = {
    {0.0, "    0.00"},
    {-0.0, "   -0.00"},
    {0.005, "    0.01"},  // above its tie
    {0.015, "    0.02"},  // below its tie by less than half a unit of the digit string
    {0.125, "    0.13"},  // a tie in the string rounds up
    {0.995, "    1.00"},
    {1.005, "    1.00"},  // below its tie by more
    {2.675, "    2.67"},
    {4.345, "    4.34"},
    {99.995, "  100.00"},
    {-1.5, "   -1.50"},
    {-0.001, "   -0.00"},
    {-0.005, "   -0.01"},
    {3.14159, "    3.14"},
    {42, "   42.00"},
    {1234.5678, " 1234.57"},
    {99999.995, "99999.99"},
    {1000000, "1000000.00"},
    {12345678.9, "12345678.90"},
    {123456789.125, "123456789.13"},
    {1e20, "100000000000000000000.00"},
    {1e35, "99999999999999996900000000000000000.00"},
    {1e36, "1000000000000000042000000000000000000.00"},
    {0x1p120, " 1.3E+0036"},
    {0x1.fffffffffffffp119, "1329227995784915725000000000000000000.00"},  // just below 2^120
    {1.5e36, " 1.5E+0036"},
    {1.06e37, " 1.1E+0037"},
    {1e40, " 1.0E+0040"},
    {9.96e40, " 1.0E+0041"},
    {-2.5e50, "-2.5E+0050"},
    {DBL_MAX, " 1.8E+0308"},
    {std::numeric_limits<double>::denorm_min(), "    0.00"},
    {kInf, "    +Inf"},
    {-kInf, "    -Inf"},
    {std::numeric_limits<double>::quiet_NaN(), "     Nan"},
};

TEST_F(WriteFixed, ListingFormWidth8Decimals2) {
    for (const FixedCase& c : kListingCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Written(number::ExtendedFromDouble(c.value), 8, 2), c.text);
    }
}

number::Extended X(double d) {
    return number::ExtendedFromDouble(d);
}

struct FormCase {
    number::Extended value;
    std::int32_t width;
    std::int32_t decimals;
    const char* text;
};

const FormCase kOtherForms[] = {
    // No decimals: no point, the string rounds half up.
    {X(12.5), 0, 0, "13"},
    {X(2.5), 0, 0, "3"},
    {X(0.5), 0, 0, "1"},
    {X(-0.4), 0, 0, "-0"},
    {X(9.5), 0, 0, "10"},
    {X(1e10), 0, 0, "10000000000"},  // beyond 32 bits
    // Every digit past the 17th decimal is 0.
    {X(1.0 / 3.0), 0, 20, "0.33333333333333331000"},
    // A small value with 17 decimals or more: the string's digits fit 32
    // bits, and the decimals past its 17th are zeros.
    {X(1e-9), 0, 20, "0.00000000100000000000"},
    {X(1e-9), 0, 18, "0.000000001000000000"},
    {X(1e-9), 0, 17, "0.00000000100000000"},
    {X(1e-12), 0, 16, "0.0000000000010000"},
    // The string's last digit is s × 10^17 rounded to the nearest integer,
    // not cut: 1.1 × 10^17 is 110000000000000008.88 in extended precision.
    {X(1.1), 0, 17, "1.10000000000000009"},
    {X(1.2), 0, 17, "1.19999999999999996"},
    // Exponent form: width − 8 significant digits, at most 18.
    {X(1e40), 30, 2, "     1.00000000000000003E+0040"},
    {X(1e40), 40, 2, "               1.00000000000000003E+0040"},
    {X(0), 0, -1, " 0.0E+0000"},
    {X(123.456), 12, -1, " 1.235E+0002"},
    {X(-0.00123), 11, -1, "-1.23E-0003"},
    {X(9.96), 0, -1, " 1.0E+0001"},
    {X(-0.0), 0, -1, "-0.0E+0000"},
    // The most negative widths take 2 significant digits like every width
    // below 10.
    {X(1e40), INT32_MIN, 2, " 1.0E+0040"},
    {X(123.456), INT32_MIN, -1, " 1.2E+0002"},
    {X(123.456), INT32_MIN + 7, -1, " 1.2E+0002"},
    // Width 0 or negative never pads and never cuts.
    {X(1000000), 0, 2, "1000000.00"},
    {X(1000000), -5, 2, "1000000.00"},
    {X(kInf), 0, 2, "+Inf"},
    // Extended values beyond the double range.
    {testing::FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFFull), 8, 2, " 1.2E+4932"},
    {testing::FromBits(0x0000, 1), 0, -1, " 3.6E-4951"},
    // Decimals above 216 count as 216.
    {X(1), 0, 300,
     "1."
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"},
};

TEST_F(WriteFixed, OtherWidthsAndDecimals) {
    for (const FormCase& c : kOtherForms) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Written(c.value, c.width, c.decimals), c.text);
    }
}

// Bit patterns the processor does not support are written like a NaN; a
// pseudo-denormal is a valid tiny value.
TEST_F(WriteFixed, UnsupportedEncodings) {
    using testing::FromBits;
    EXPECT_EQ(Written(FromBits(0x4000, 0x4000000000000000ull), 8, 2), "     Nan");  // unnormal
    EXPECT_EQ(Written(FromBits(0x7FFF, 0x0000000000000000ull), 8, 2), "     Nan");  // pseudo-infinity
    EXPECT_EQ(Written(FromBits(0x0000, 0x8000000000000000ull), 8, 2), "    0.00");  // pseudo-denormal
    EXPECT_EQ(Written(FromBits(0x8000, 0x8000000000000000ull), 0, -1), "-3.4E-4932");
}

}  // namespace
}  // namespace vektor
