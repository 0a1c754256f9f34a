/*
 * Builds the dialogue's typed input and expected output from small pieces, prompts and formatted
 * values, which the larger functions join into listings and whole transcripts.
 */
#include "transcript.h"

#include <cstdio>

namespace e2e {

std::string ElementPrompt(int i) {
    return "A[" + std::to_string(i) + "]:=";
}

std::string Prompts(int count) {
    std::string text = kSizePrompt;
    for (int i = 1; i <= count; ++i) text += ElementPrompt(i);
    return text;
}

std::string Form(double value) {
    char text[64];
    // The width is a minimum: 3 gets four leading spaces, while a longer number pushes the line
    // wider.
    std::snprintf(text, sizeof text, "%8.2f", value);
    return text;
}

std::string Listing(const std::vector<std::string>& forms) {
    std::string text = "Vektor A\r\n";
    for (const std::string& form : forms) text += form;
    return text + "\r\n";
}

std::string Transcript(int size, const std::vector<std::string>& entered, const std::vector<std::string>& sorted) {
    return Prompts(size) + Listing(entered) + Listing(sorted);
}

std::string InputWith(int size, int bad, const std::string& text) {
    std::string input = std::to_string(size) + "\n";
    // Elements count from 1, so a bad of 0 matches none.
    for (int i = 1; i <= size; ++i) input += (i == bad ? text : std::to_string(i)) + "\n";
    return input + "\n";
}

Countdown CountdownOf(int count) {
    Countdown values;
    for (int i = count; i >= 1; --i) {
        values.typed += std::to_string(i) + "\n";
        values.entered.push_back(Form(i));
        // The loop runs downwards, so inserting at the front leaves ascending order: 3, then 2 3,
        // then 1 2 3.
        values.sorted.insert(values.sorted.begin(), Form(i));
    }
    return values;
}

}  // namespace e2e
