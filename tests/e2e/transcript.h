// The dialogue's texts as standard output shows them, for writing down what
// a run must print.  Shared by the end-to-end and the fault-injection tests.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The bytes of size3.in and size3.out, which the build embeds.
namespace vektor::testing {
extern const unsigned char kSize3InputBytes[];
extern const std::size_t kSize3InputBytes_SIZE;
extern const unsigned char kSize3OutputBytes[];
extern const std::size_t kSize3OutputBytes_SIZE;
}  // namespace vektor::testing

namespace e2e {

inline const std::string kSizePrompt = "Zadej rozmer: ";

// The size-3 dialogue with 3, 1 and 2 typed, written out by hand once, in
// size3.in and size3.out.
inline const std::string kSize3Input(vektor::testing::kSize3InputBytes,
                                     vektor::testing::kSize3InputBytes + vektor::testing::kSize3InputBytes_SIZE);
inline const std::string kSize3Output(vektor::testing::kSize3OutputBytes,
                                      vektor::testing::kSize3OutputBytes + vektor::testing::kSize3OutputBytes_SIZE);

// A run without elements: the size prompt and two empty listings.
inline const std::string kEmptyOutput = "Zadej rozmer: Vektor A\r\n\r\nVektor A\r\n\r\n";

// "A[i]:=".
std::string ElementPrompt(int i);
// The size prompt and the prompts for elements 1 to count.
std::string Prompts(int count);
// The form of a value in a listing (width 8, 2 decimals) for the values the
// tests use: those that printf shows the same way.
std::string Form(double value);
// One listing: its heading, the forms, the line end.
std::string Listing(const std::vector<std::string>& forms);
// The output of a whole dialogue of `size` elements, whose forms are given
// as entered and as sorted.
std::string Transcript(int size, const std::vector<std::string>& entered, const std::vector<std::string>& sorted);

// Input for the given size whose element number bad holds text; the other
// elements are plain numbers (no element holds text when bad is 0).
std::string InputWith(int size, int bad, const std::string& text);

// The values count, count - 1, ..., 1: typed one a line, then their forms
// as entered and as sorted.
struct Countdown {
    std::string typed;
    std::vector<std::string> entered, sorted;
};
Countdown CountdownOf(int count);

}  // namespace e2e
