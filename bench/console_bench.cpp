// Microbenchmarks of the console conversions against the C and C++ library
// routines that do the same kind of work, and of the exchange sort.
//
// Every benchmark converts a whole set of inputs per iteration and reports
// items per second, so that the rows of one set compare directly.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/dialogue.h"
#include "console/console_in.h"
#include "number/format_fixed.h"
#include "number/overflow.h"
#include "number/parse_integer.h"
#include "number/parse_real.h"

namespace {

using vektor::number::Extended;

// The benchmarks run the number core without the program's failure layer,
// so they register the core's overflow procedure themselves.  Every input
// here is in range: an overflow is a fault of the benchmark.
[[noreturn]] void OverflowInABenchmark(const void* /*address*/) {
    std::fputs("console_bench: an input overflowed, which none of them should\n", stderr);
    std::abort();
}

// --- Real tokens ------------------------------------------------------------

// Short decimals as a user types them.
const std::vector<std::string> kShortReals = {
    "5", "-1.5", "3.14159", "-352.334", "0.001", "42", "1234.5678", "99.995", "-0.25", "7.5",
};

// Mantissas of 19 digits: the most that an exact 64-bit accumulation holds.
const std::vector<std::string> kLongReals = {
    "1234567890123456789",  "-9876543210.987654321", "0.1234567890123456789", "1844674407370955161",
    "3.141592653589793238", "-2.718281828459045235", "0.000000000123456789",  "999999999999999999.9",
};

// Mantissas of 64 bytes: every digit past the 19th costs a rounded step.
const std::vector<std::string> kWideReals = {
    "1234567890123456789012345678901234567890123456789012345678901234",
    "3.141592653589793238462643383279502884197169399375105820974944592",
    "-0.00000000000000000000000000000000000000000000000000000000000001",
    "9999999999999999999999999999999999999999999999999999999999999999",
};

// Exponents up to the ends of the double range, so that every routine
// compared here gives a finite result.
const std::vector<std::string> kExponentReals = {
    "1e300",
    "-2.5e-300",
    "6.02214076e+23",
    "1.7976931348623157e308",
    "4.9406564584124654e-324",
    "2.2250738585072014e-308",
    "1E-7",
    "-8.5e+150",
};

std::vector<std::string> Mix() {
    std::vector<std::string> all;
    for (const auto* set : {&kShortReals, &kLongReals, &kWideReals, &kExponentReals}) {
        all.insert(all.end(), set->begin(), set->end());
    }
    return all;
}

const std::vector<std::string> kMixReals = Mix();

void BM_ParseReal(benchmark::State& state, const std::vector<std::string>* tokens) {
    for (auto _ : state) {
        for (const std::string& token : *tokens) {
            Extended value;
            bool ok =
                vektor::number::ParseReal(reinterpret_cast<const unsigned char*>(token.data()), token.size(), value);
            benchmark::DoNotOptimize(ok);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tokens->size()));
}

void BM_strtold(benchmark::State& state, const std::vector<std::string>* tokens) {
    for (auto _ : state) {
        for (const std::string& token : *tokens) {
            char* end;
            long double value = std::strtold(token.c_str(), &end);
            benchmark::DoNotOptimize(end);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tokens->size()));
}

void BM_from_chars_double(benchmark::State& state, const std::vector<std::string>* tokens) {
    for (auto _ : state) {
        for (const std::string& token : *tokens) {
            double value;
            auto result = std::from_chars(token.data(), token.data() + token.size(), value);
            benchmark::DoNotOptimize(result.ptr);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tokens->size()));
}

BENCHMARK_CAPTURE(BM_ParseReal, mix, &kMixReals);
BENCHMARK_CAPTURE(BM_strtold, mix, &kMixReals);
BENCHMARK_CAPTURE(BM_from_chars_double, mix, &kMixReals);
BENCHMARK_CAPTURE(BM_ParseReal, short, &kShortReals);
BENCHMARK_CAPTURE(BM_strtold, short, &kShortReals);
BENCHMARK_CAPTURE(BM_from_chars_double, short, &kShortReals);
BENCHMARK_CAPTURE(BM_ParseReal, digits19, &kLongReals);
BENCHMARK_CAPTURE(BM_strtold, digits19, &kLongReals);
BENCHMARK_CAPTURE(BM_from_chars_double, digits19, &kLongReals);
BENCHMARK_CAPTURE(BM_ParseReal, digits64, &kWideReals);
BENCHMARK_CAPTURE(BM_strtold, digits64, &kWideReals);
BENCHMARK_CAPTURE(BM_from_chars_double, digits64, &kWideReals);
BENCHMARK_CAPTURE(BM_ParseReal, exponents, &kExponentReals);
BENCHMARK_CAPTURE(BM_strtold, exponents, &kExponentReals);
BENCHMARK_CAPTURE(BM_from_chars_double, exponents, &kExponentReals);

// --- Fixed-point and exponent text ------------------------------------------

// Doubles as the dialogue lists them: mostly a few digits before the point,
// some small, some large, both signs.
std::vector<double> ListedValues() {
    std::vector<double> values = {0.0,  -0.0,    0.005, 0.125,     0.995,     2.675, 99.995,
                                  -1.5, 3.14159, 42.0,  1234.5678, 99999.995, 1e6,   12345678.9};
    std::mt19937_64 random(20240607);
    std::uniform_real_distribution<double> spread(-1000.0, 1000.0);
    while (values.size() < 64) values.push_back(spread(random));
    return values;
}

// Magnitudes across the whole double range for the exponent form.
std::vector<double> ExponentValues() {
    std::vector<double> values = {1.5e36, -2.5e50, 1e40, 9.96e40, 1.7976931348623157e308, 4.9e-324, 123.456, 0.0};
    std::mt19937_64 random(20240608);
    std::uniform_int_distribution<int> exponent(-300, 300);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    while (values.size() < 64) values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    return values;
}

const std::vector<double> kListedValues = ListedValues();
const std::vector<double> kExponentValues = ExponentValues();

// FormatFixedOrExponent leaves the padding to its caller; it is added here so
// that both sides produce the same right-aligned text.
std::size_t RightAlign(char* text, std::size_t length, std::size_t width) {
    if (length >= width) return length;
    std::size_t pad = width - length;
    std::memmove(text + pad, text, length);
    std::memset(text, ' ', pad);
    return width;
}

void BM_FormatFixedOrExponent_8_2(benchmark::State& state) {
    char text[vektor::number::kFixedTextCapacity];
    for (auto _ : state) {
        for (double value : kListedValues) {
            std::size_t length =
                vektor::number::FormatFixedOrExponent(vektor::number::ExtendedFromDouble(value), 8, 2, text);
            length = RightAlign(text, length, 8);
            benchmark::DoNotOptimize(length);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kListedValues.size()));
}

void BM_snprintf_8_2Lf(benchmark::State& state) {
    char text[512];
    for (auto _ : state) {
        for (double value : kListedValues) {
            int length = std::snprintf(text, sizeof text, "%8.2Lf", static_cast<long double>(value));
            benchmark::DoNotOptimize(length);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kListedValues.size()));
}

void BM_FormatFixedOrExponent_exponent(benchmark::State& state) {
    char text[vektor::number::kFixedTextCapacity];
    for (auto _ : state) {
        for (double value : kExponentValues) {
            std::size_t length =
                vektor::number::FormatFixedOrExponent(vektor::number::ExtendedFromDouble(value), 8, -1, text);
            benchmark::DoNotOptimize(length);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kExponentValues.size()));
}

void BM_snprintf_2Le(benchmark::State& state) {
    char text[512];
    for (auto _ : state) {
        for (double value : kExponentValues) {
            int length = std::snprintf(text, sizeof text, "%.2Le", static_cast<long double>(value));
            benchmark::DoNotOptimize(length);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kExponentValues.size()));
}

BENCHMARK(BM_FormatFixedOrExponent_8_2);
BENCHMARK(BM_snprintf_8_2Lf);
BENCHMARK(BM_FormatFixedOrExponent_exponent);
BENCHMARK(BM_snprintf_2Le);

// --- Integers -----------------------------------------------------------------

const std::vector<std::string> kIntegerTokens = {
    "2", "100", "42", "-42", "0042", "2147483647", "-2147483648", "65536", "7", "-1", "99999", "123456789",
};

void BM_ParseInteger(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& token : kIntegerTokens) {
            std::int32_t value;
            bool ok =
                vektor::number::ParseInteger(reinterpret_cast<const unsigned char*>(token.data()), token.size(), value);
            benchmark::DoNotOptimize(ok);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kIntegerTokens.size()));
}

void BM_strtol(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& token : kIntegerTokens) {
            char* end;
            long value = std::strtol(token.c_str(), &end, 10);
            benchmark::DoNotOptimize(end);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kIntegerTokens.size()));
}

BENCHMARK(BM_ParseInteger);
BENCHMARK(BM_strtol);

// ReadInteger and ReadReal over input that already stands in ConsoleIn's
// buffer: the stream is marked open with the buffer filled, and the read
// position goes back to the start before the last token has been taken, so
// no request ever reaches the system.  The strtol and strtold rows walk the
// same bytes with their end pointers.
struct BufferedInput {
    std::string text;
    std::size_t tokens;
};

BufferedInput Lines(const std::vector<std::string>& tokens) {
    BufferedInput input{"", 0};
    for (const std::string& token : tokens) {
        if (input.text.size() + token.size() + 1 > vektor::console::kInputBufferSize) break;
        input.text += token;
        input.text += '\n';
        ++input.tokens;
    }
    return input;
}

void LoadConsoleIn(const BufferedInput& input) {
    vektor::console::InitConsoleIn();
    vektor::console::TextIn& in = vektor::console::ConsoleIn;
    std::memcpy(in.buffer, input.text.data(), input.text.size());
    in.end = static_cast<std::uint32_t>(input.text.size());
    in.buffer[in.end] = 0;  // the byte after the bytes read, as a refill stores it
    in.position = 0;
    in.open = true;
}

// Reads the input through ConsoleIn, a token and the rest of its line at a
// time.
template <class Read>
void ReadConsoleLines(benchmark::State& state, const std::vector<std::string>& tokens, Read read) {
    const BufferedInput input = Lines(tokens);
    LoadConsoleIn(input);
    for (auto _ : state) {
        vektor::console::ConsoleIn.position = 0;
        for (std::size_t i = 0; i < input.tokens; ++i) {
            benchmark::DoNotOptimize(read());
            vektor::console::ReadLine();
        }
    }
    vektor::console::InitConsoleIn();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(input.tokens));
}

// Converts the same input with a C library function that skips the line
// ends as white space.
template <class Convert>
void ConvertLines(benchmark::State& state, const std::vector<std::string>& tokens, Convert convert) {
    const BufferedInput input = Lines(tokens);
    for (auto _ : state) {
        const char* p = input.text.c_str();
        for (std::size_t i = 0; i < input.tokens; ++i) {
            char* end;
            benchmark::DoNotOptimize(convert(p, &end));
            p = end;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(input.tokens));
}

void BM_ReadInteger_buffered(benchmark::State& state) {
    ReadConsoleLines(state, kIntegerTokens, [] { return vektor::console::ReadInteger(); });
}

void BM_strtol_buffered(benchmark::State& state) {
    ConvertLines(state, kIntegerTokens, [](const char* p, char** end) { return std::strtol(p, end, 10); });
}

void BM_ReadReal_buffered(benchmark::State& state) {
    ReadConsoleLines(state, kShortReals, [] { return vektor::console::ReadReal(); });
}

void BM_strtold_buffered(benchmark::State& state) {
    ConvertLines(state, kShortReals, [](const char* p, char** end) { return std::strtold(p, end); });
}

BENCHMARK(BM_ReadInteger_buffered);
BENCHMARK(BM_strtol_buffered);
BENCHMARK(BM_ReadReal_buffered);
BENCHMARK(BM_strtold_buffered);

// --- The exchange sort ------------------------------------------------------

// 100 random values, sorted afresh each iteration from the same order; the
// copy is measured alone as well.
std::vector<double> RandomVector() {
    std::mt19937_64 random(100);
    std::uniform_real_distribution<double> spread(-1000.0, 1000.0);
    std::vector<double> values(vektor::app::VectorCapacity);
    for (double& v : values) v = spread(random);
    return values;
}

const std::vector<double> kRandomVector = RandomVector();

void BM_SortVector_100_random(benchmark::State& state) {
    vektor::app::TVector vector;
    for (auto _ : state) {
        std::memcpy(vector, kRandomVector.data(), sizeof vector);
        benchmark::ClobberMemory();
        vektor::app::SortVector(vector, vektor::app::VectorCapacity);
        benchmark::DoNotOptimize(vector);
    }
}

void BM_copy_100(benchmark::State& state) {
    vektor::app::TVector vector;
    for (auto _ : state) {
        std::memcpy(vector, kRandomVector.data(), sizeof vector);
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(vector);
    }
}

BENCHMARK(BM_SortVector_100_random);
BENCHMARK(BM_copy_100);

}  // namespace

int main(int argc, char** argv) {
    vektor::number::SetOverflowProc(OverflowInABenchmark);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
