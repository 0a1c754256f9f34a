/*
 * Converts text between UTF-16 and UTF-8 in buffers that the caller owns, keeping no state between
 * calls. Both directions decode one character to a code point, put U+FFFD in place of malformed
 * input, then encode it and return the total stored, with no terminator added. Only the way to
 * UTF-8 checks the room left; the way back relies on the caller's buffer being large enough.
 */
#include "platform/utf8.h"

#include "platform/compiler.h"

namespace vektor::platform {

// Out of line: the program's own texts are ASCII and never come here.
VEKTOR_NOINLINE std::size_t ToUtf8From(const char16_t* text, std::size_t i, std::size_t length, char* out,
                                       std::size_t n, std::size_t capacity) {
    for (; i < length; ++i) {
        char32_t c = text[i];
        bool pair = false;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, stored below as F0 9F 98 80.
            c = 0x10000 + ((c & 0x3FF) << 10) + (text[i + 1] & 0x3FF);  // each surrogate's low 10 bits
            pair = true;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        std::size_t size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        // Needs n <= capacity on entry, since the unsigned difference would wrap; checking the
        // whole size first keeps a sequence from being cut.
        if (size > capacity - n) break;
        if (size == 1) {
            out[n++] = static_cast<char>(c);
        } else if (size == 2) {
            out[n++] = static_cast<char>(0xC0 | (c >> 6));
            out[n++] = static_cast<char>(0x80 | (c & 0x3F));
        } else if (size == 3) {
            out[n++] = static_cast<char>(0xE0 | (c >> 12));
            out[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out[n++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out[n++] = static_cast<char>(0xF0 | (c >> 18));
            out[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out[n++] = static_cast<char>(0x80 | (c & 0x3F));
        }
        // Skips the low surrogate, which would otherwise be read again as unpaired.
        if (pair) ++i;
    }
    return n;
}

std::uint32_t FromUtf8(const unsigned char* s, std::size_t length, char16_t* out) {
    std::uint32_t n = 0;
    std::size_t i = 0;
    while (i < length) {
        unsigned char b = s[i];
        char32_t c = 0xFFFD;
        std::size_t size = 1;
        if (b < 0x80) {
            c = b;
        } else {
            // Leads C2-DF, E0-EF and F0-F4 start sequences; 80-C1 and F5-FF
            // start none.
            std::size_t need = b >= 0xF0 ? (b <= 0xF4 ? 4 : 0) : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
            char32_t v = need == 4 ? b & 0x07 : need == 3 ? b & 0x0F : b & 0x1F;
            // The length is checked before the loop reads any following byte.
            bool ok = need != 0 && i + need <= length;
            for (std::size_t k = 1; ok && k < need; ++k) {
                ok = (s[i + k] & 0xC0) == 0x80;
                v = (v << 6) | (s[i + k] & 0x3F);
            }
            // The least value that needs a sequence of each length.
            constexpr char32_t kLeastOfLength[5] = {0, 0, 0x80, 0x800, 0x10000};
            // Refuses overlong forms (E0 80 80 gives 0), surrogates and values past U+10FFFF.
            // After a refusal size stays 1, so E2 82 41 gives U+FFFD twice, then "A".
            if (ok && v >= kLeastOfLength[need] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                c = v;
                size = need;
            }
        }
        i += size;
        if (c >= 0x10000) {
            out[n++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out[n++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));  // c - 0x10000 has the same low 10 bits
        } else {
            out[n++] = static_cast<char16_t>(c);
        }
    }
    return n;
}

}  // namespace vektor::platform
