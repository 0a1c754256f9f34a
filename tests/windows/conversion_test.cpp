// Test program, built for Windows with the Windows platform layer: the
// code-page conversions store as many whole characters as their capacity
// holds, whatever the code page is.
//
//   conversion_test
//
// Each character's bytes are first learnt from a conversion of that
// character alone; every capacity from 0 to the whole text's bytes must then
// give the characters whose bytes fit, and no byte past what it stores.
// Prints each difference and ends with status 1 when there is one, else 0.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

using vektor::platform::ToAnsi;
using vektor::platform::ToOem;
using Conversion = std::size_t (*)(const char16_t*, std::size_t, char*, std::size_t);

int problems = 0;

std::string Hex(const std::string& bytes) {
    std::string text;
    char pair[4];
    for (unsigned char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", b);
        text += pair;
    }
    return text.empty() ? "(none)" : text;
}

std::string Convert(Conversion convert, const std::u16string& text, std::size_t capacity) {
    std::string out(capacity + 8, '#');
    std::size_t n = convert(text.data(), text.size(), out.data(), capacity);
    if (n > capacity || out.substr(capacity) != std::string(8, '#')) {
        std::printf("  stored past the capacity of %zu\n", capacity);
        ++problems;
    }
    return out.substr(0, n <= capacity ? n : capacity);
}

// The text's characters: a surrogate pair is one.
std::vector<std::u16string> Characters(const std::u16string& text) {
    std::vector<std::u16string> characters;
    for (std::size_t i = 0; i < text.size();) {
        bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                    text[i + 1] <= 0xDFFF;
        std::size_t units = pair ? 2 : 1;
        characters.push_back(text.substr(i, units));
        i += units;
    }
    return characters;
}

void Check(const char* conversion, Conversion convert, const char* what, const std::u16string& text) {
    std::vector<std::string> pieces;
    std::string whole;
    for (const std::u16string& character : Characters(text)) {
        pieces.push_back(Convert(convert, character, 16));
        whole += pieces.back();
    }
    for (std::size_t capacity = 0; capacity <= whole.size() + 2; ++capacity) {
        std::string expected;
        for (const std::string& piece : pieces) {
            if (expected.size() + piece.size() > capacity) break;
            expected += piece;
        }
        std::string got = Convert(convert, text, capacity);
        if (got != expected) {
            std::printf("%s, %s, capacity %zu: stored %s, expected %s\n", conversion, what, capacity, Hex(got).c_str(),
                        Hex(expected).c_str());
            ++problems;
        }
    }
}

}  // namespace

int main() {
    vektor::platform::StartUpPlatform();
    struct Case {
        const char* what;
        std::u16string text;
    };
    const Case cases[] = {
        {"ASCII", u"Zadej rozmer: "},
        {"letters beyond ASCII", u"ab\u00e9\u20ac\u010dz"},
        {"a surrogate pair", u"ab\U0001F600c"},
        {"an unpaired surrogate", u"a" + std::u16string(1, char16_t(0xD800)) + u"b"},
        {"a long text", std::u16string(200, u'x') + u"\u20ac" + std::u16string(50, u'y')},
    };
    for (const Case& c : cases) {
        Check("ToAnsi", ToAnsi, c.what, c.text);
        Check("ToOem", ToOem, c.what, c.text);
    }
    if (problems > 0) {
        std::printf("%d difference(s)\n", problems);
        return 1;
    }
    std::printf("every capacity stores the characters that fit\n");
    return 0;
}
