// UTF-16 text to UTF-8 and back, for the systems whose devices and file
// names speak UTF-8 (Linux, and Node.js and the page of the WebAssembly
// build): the console's code pages there, and the module's file name.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vektor::platform {

// UTF-16 to UTF-8 from text[i] on, where n bytes are already stored; an
// unpaired surrogate becomes U+FFFD.  Stops before the first character whose
// bytes do not fit in the capacity.
std::size_t ToUtf8From(const char16_t* text, std::size_t i, std::size_t length, char* out, std::size_t n,
                       std::size_t capacity);

// UTF-16 to UTF-8.  A leading run of ASCII, which the program's own texts
// are, is copied byte for byte here; the rest is converted out of line.
inline std::size_t ToUtf8(const char16_t* text, std::size_t length, char* out, std::size_t capacity) {
    std::size_t ascii = length < capacity ? length : capacity;
    std::size_t i = 0;
    for (; i < ascii && text[i] < 0x80; ++i) out[i] = static_cast<char>(text[i]);
    return i == length ? i : ToUtf8From(text, i, length, out, i, capacity);
}

// UTF-8 file name to UTF-16; a byte that starts no valid sequence becomes
// U+FFFD.  Each byte gives at most one unit (four give two), so out holds
// length units: the callers' names are at most kMaxModuleName bytes long.
std::uint32_t FromUtf8(const unsigned char* s, std::size_t length, char16_t* out);

}  // namespace vektor::platform
