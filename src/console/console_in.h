// ConsoleIn: the text stream that reads standard input through a 128-byte
// buffer, and the number and line operations on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/extended.h"
#include "platform/platform.h"

namespace vektor::console {

inline constexpr std::uint32_t kInputBufferSize = 128;
inline constexpr std::size_t kIntegerTokenLimit = 32;
inline constexpr std::size_t kRealTokenLimit = 64;

// Byte 26 marks the end of input.  Once it stands at the read position it is
// never consumed, so every later read meets it: that is the end-of-input
// latch, whether the byte came from the input or was stored at end of data.
inline constexpr unsigned char kEndOfInputByte = 26;
// What ReadByte yields at end of input; differs from every byte.
inline constexpr int kEndOfInput = -1;

struct TextIn {
    bool open;
    platform::Handle source;
    std::uint32_t position;  // next byte to consume
    std::uint32_t end;       // bytes from position up to end are unread
    // The bytes read, and one place more: a refill stores a byte 0 just
    // after the bytes it brings, so that a scan for a token's end stops
    // there without counting the bytes left.
    unsigned char buffer[kInputBufferSize + 1];
};

extern TextIn ConsoleIn;

// Puts ConsoleIn into its closed state (start-up).
void InitConsoleIn();
// Closes ConsoleIn; standard input itself stays open.
void CloseConsoleIn();

// The next byte, or kEndOfInput.  Opens the stream on first use and refills
// the buffer with one read request when it is empty.
int ReadByte();
// Skips bytes 0 to 32 (but 26); true when a token byte follows, false at end
// of input.
bool SkipSeparators();

std::int32_t ReadInteger();
number::Extended ReadReal();
// Drops the rest of the current line, through its LF.
void ReadLine();

}  // namespace vektor::console
