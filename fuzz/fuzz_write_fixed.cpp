// libFuzzer options: -max_len=18 (longer inputs only slow the fuzzing down)
// FormatFixedOrExponent and WriteFixed on any 80-bit pattern, width and
// decimals.
//
// Input: 10 bytes of the extended value (little-endian, as in memory), then
// the width and the decimals as 32-bit little-endian integers; missing bytes
// count as 0.  Every pattern is written twice: with the fuzzed width and
// decimals, and in the listing form (width 8, 2 decimals).  Unnormals,
// pseudo-denormals, pseudo-infinities and pseudo-NaNs are all among the
// patterns.  The checks:
//
// - WriteFixed hands over exactly width - length blanks (none when that is 0
//   or less) and then the text, never cut;
// - the text has the shape of its form: "Nan", "+Inf", "-Inf"; the fixed
//   form (minus sign, integer digits without a leading zero, point and
//   exactly the decimals asked for, at most 216); or the exponent form
//   (blank or minus, n significant digits with the point after the first,
//   E, sign and four digits, n being width - 8 held between 2 and 18);
// - the sign shown is the sign bit;
// - the text reads back through ParseReal to within half a unit of its last
//   digit plus a few parts in 10^17 of the magnitude: for the listing form
//   and a finite value below 10^36, half a unit of the second decimal plus
//   one part in 10^17 of the magnitude, or of 1 below 1.  (The digit string
//   of a magnitude below 10 holds 17 decimals, rounded once before the
//   decimals written are: the double nearest to 0.015 lies 5.6 x 10^-19
//   below the tie and is written "0.02", 0.005 + 5.6 x 10^-19 away.)
//
// The checks of magnitude and of the value read back compute in the x87
// unit's long double; the replay of the corpus on a machine without one
// (fuzz/replay/) runs the others.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "console/check_io.h"
#include "console/console_out.h"
#include "failure/failures.h"
#include "failure/floating_point.h"
#include "fake_platform.h"
#include "fuzz_check.h"
#include "number/format_fixed.h"
#include "number/parse_real.h"

namespace {

using vektor::number::Extended;
namespace console = vektor::console;
namespace number = vektor::number;

// Wider widths only pad more; the blanks of these are checked byte by byte.
constexpr std::int64_t kWidestWrite = 4096;

std::int32_t Int32At(const std::uint8_t* bytes) {
    std::uint32_t u = 0;
    std::memcpy(&u, bytes, 4);
    return static_cast<std::int32_t>(u);
}

bool AllDigits(const std::string& s, std::size_t from, std::size_t to) {
    if (from > to) return false;
    for (std::size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// A text through ParseReal; false when it does not parse.
bool ReadBack(const std::string& text, Extended& value) {
    std::size_t from = text.find_first_not_of(' ');
    try {
        return number::ParseReal(reinterpret_cast<const unsigned char*>(text.data()) + from, text.size() - from, value);
    } catch (const vektor::failure::EOverflow&) {
        return false;
    }
}

// What WriteFixed hands to standard output, on a fresh stream.
std::string Written(Extended x, std::int32_t width, std::int32_t decimals) {
    vektor::testing::ResetFake();
    console::InitConsoleOut();
    console::IoError = 0;
    console::WriteFixed(x, width, decimals);
    console::FlushConsoleOut();
    FUZZ_CHECK(console::IoError == 0, "WriteFixed left I/O error %d", console::IoError);
    std::string out = vektor::testing::Fake().Output();
    vektor::testing::ResetFake();
    return out;
}

void Check(Extended x, std::int32_t width, std::int32_t decimals) {
    // A buffer of exactly the promised capacity on the heap, so that a text
    // one byte too long is an overflow that AddressSanitizer reports.
    auto buffer = std::make_unique<char[]>(number::kFixedTextCapacity);
    std::size_t length = number::FormatFixedOrExponent(x, width, decimals, buffer.get());
    FUZZ_CHECK(length > 0 && length <= number::kFixedTextCapacity, "text of %zu bytes", length);
    const std::string text(buffer.get(), length);
    const char* shown = text.c_str();

    if (static_cast<std::int64_t>(width) <= kWidestWrite) {
        std::int64_t blanks = static_cast<std::int64_t>(width) - static_cast<std::int64_t>(length);
        std::string expected = std::string(blanks > 0 ? static_cast<std::size_t>(blanks) : 0, ' ') + text;
        std::string written = Written(x, width, decimals);
        FUZZ_CHECK(written == expected, "width %d: WriteFixed wrote \"%s\" for the text \"%s\"", width, written.c_str(),
                   shown);
    }

    if (number::IsNan(x)) {
        FUZZ_CHECK(text == "Nan", "a NaN gives \"%s\"", shown);
        return;
    }
    bool negative = number::SignBit(x);
    if (number::IsInf(x)) {
        FUZZ_CHECK(text == (negative ? "-Inf" : "+Inf"), "an infinity gives \"%s\"", shown);
        return;
    }
    const bool zero = number::Abs(x) == number::kExtendedZero;
#if VEKTOR_HAVE_X87_EXTENDED
    // The value in the x87 unit's long double, for the checks of magnitude
    // and of the value read back.
    const long double value = OnX87(x);
    const long double magnitude = std::fabs(value);
#endif

    if (text.find('E') != std::string::npos) {
        std::int64_t n = static_cast<std::int64_t>(width) - 8;
        n = n < 2 ? 2 : n > 18 ? 18 : n;
        const std::size_t e = static_cast<std::size_t>(n) + 2;  // after sign, digit, point and n - 1 digits
#if VEKTOR_HAVE_X87_EXTENDED
        FUZZ_CHECK(decimals < 0 || magnitude >= 1e36L, "exponent form \"%s\" for decimals %d", shown, decimals);
#endif
        FUZZ_CHECK(length == static_cast<std::size_t>(n) + 8, "exponent form \"%s\" is not %lld long", shown,
                   static_cast<long long>(n) + 8);
        FUZZ_CHECK(text[0] == (negative ? '-' : ' ') && AllDigits(text, 1, 2) && text[2] == '.' &&
                       AllDigits(text, 3, e) && text[e] == 'E' && (text[e + 1] == '+' || text[e + 1] == '-') &&
                       AllDigits(text, e + 2, length),
                   "\"%s\" is not of the exponent form with %lld digits", shown, static_cast<long long>(n));
        FUZZ_CHECK(zero || text[1] != '0', "\"%s\" starts with a zero digit", shown);
        std::int32_t exponent = std::atoi(text.c_str() + e + 1);
        if (exponent < -4900 || exponent >= 4932) return;  // subnormal reading, or beyond the range
        Extended back = number::kExtendedZero;
        FUZZ_CHECK(ReadBack(text, back), "\"%s\" does not read back", shown);
#if VEKTOR_HAVE_X87_EXTENDED
        const long double backValue = OnX87(back);
        long double half = 0.5L * std::pow(10.0L, static_cast<long double>(exponent - n + 1));
        FUZZ_CHECK(std::fabs(backValue - value) <= half + 2e-17L * magnitude,
                   "\"%s\" reads back as %La, %La was written", shown, backValue, value);
#endif
        return;
    }

    std::int32_t shownDecimals = decimals < 0 ? 0 : decimals > number::kMaxDecimals ? number::kMaxDecimals : decimals;
    FUZZ_CHECK(decimals >= 0, "fixed form \"%s\" for decimals %d", shown, decimals);
    FUZZ_CHECK(number::Abs(x) < number::MakeExtended(std::uint64_t{1} << 63, 120 - 63),
               "fixed form \"%s\" for a value of 2^120 or more", shown);
    std::size_t integerStart = negative ? 1 : 0;
    std::size_t point = shownDecimals > 0 ? length - static_cast<std::size_t>(shownDecimals) - 1 : length;
    FUZZ_CHECK(length > integerStart + static_cast<std::size_t>(shownDecimals), "\"%s\" is too short", shown);
    FUZZ_CHECK((text[0] == '-') == negative, "sign of \"%s\" differs from that of %s", shown, Shown(x).text);
    FUZZ_CHECK(AllDigits(text, integerStart, point) && point > integerStart && point - integerStart <= 37 &&
                   (point - integerStart == 1 || text[integerStart] != '0'),
               "\"%s\" has no proper integer part", shown);
    if (shownDecimals > 0)
        FUZZ_CHECK(text[point] == '.' && AllDigits(text, point + 1, length), "\"%s\" has no %d decimals", shown,
                   shownDecimals);

    Extended back = number::kExtendedZero;
    FUZZ_CHECK(ReadBack(text, back), "\"%s\" does not read back", shown);
#if VEKTOR_HAVE_X87_EXTENDED
    const long double backValue = OnX87(back);
    long double lastUnit = std::pow(10.0L, static_cast<long double>(-(shownDecimals < 17 ? shownDecimals : 17)));
    long double digitSteps = static_cast<long double>(length) * 0x1p-64L;
    long double error = std::fabs(backValue - value);
    const long double scale = magnitude < 1 ? 1 : magnitude;
    if (width == 8 && decimals == 2 && magnitude < 1e36L) {
        FUZZ_CHECK(error <= 0.005L + 1e-17L * scale, "listing form \"%s\" reads back as %La, %La was written", shown,
                   backValue, value);
    }
    FUZZ_CHECK(error <= 0.5L * lastUnit + 1e-17L * scale + digitSteps * magnitude,
               "\"%s\" reads back as %La, %La was written", shown, backValue, value);
#endif
}

}  // namespace

FUZZ_START_UP_FAILURES()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t input[18] = {};
    std::memcpy(input, data, size < sizeof input ? size : sizeof input);
    // The 10 bytes as the x87 unit lays them out in memory, on every machine.
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i) significand = significand << 8 | input[i];
    auto signAndExponent = static_cast<std::uint16_t>(input[8] | input[9] << 8);
    Extended x = vektor::testing::FromBits(signAndExponent, significand);
    Check(x, Int32At(input + 10), Int32At(input + 14));
    Check(x, 8, 2);
    return 0;
}
