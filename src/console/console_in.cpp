#include "console/console_in.h"

#include <cstring>

#include "console/check_io.h"
#include "number/parse_integer.h"
#include "number/parse_real.h"
#include "platform/compiler.h"

namespace vektor::console {

TextIn ConsoleIn;

namespace {

// Standard input becomes the source; when it cannot be had the stream stays
// closed and kIoInputNotOpen is pending.
bool OpenConsoleIn() {
    TextIn& in = ConsoleIn;
    if (!platform::GetStdHandle(platform::StdStream::Input, in.source)) {
        IoError = platform::kIoInputNotOpen;
        return false;
    }
    in.position = 0;
    in.end = 0;
    in.open = true;
    return true;
}

// One read request.  No data latches the end of input; a failed request
// leaves the buffer empty so that the next ReadByte asks again.
void Refill() {
    TextIn& in = ConsoleIn;
    in.position = 0;
    in.end = 0;
    std::uint32_t count = 0;
    if (std::int32_t error = platform::ReadFile(in.source, in.buffer, kInputBufferSize, count)) {
        IoError = error;
        return;
    }
    if (count == 0) {
        in.buffer[0] = kEndOfInputByte;
        count = 1;
    }
    in.end = count;
    in.buffer[count] = 0;  // the scan's stop
}

bool IsSeparator(int c) {
    return c <= ' ';
}

}  // namespace

void InitConsoleIn() {
    ConsoleIn = TextIn{};
}

// A closed stream holds no unread byte, so that PeekByte finds an empty
// buffer and opens the stream again.
void CloseConsoleIn() {
    ConsoleIn.open = false;
    ConsoleIn.position = 0;
    ConsoleIn.end = 0;
}

namespace {

int ByteAt(const TextIn& in) {
    unsigned char c = in.buffer[in.position];
    return c == kEndOfInputByte ? kEndOfInput : c;
}

// PeekByte when no byte stands unread: opens the stream as needed and
// refills the buffer.
VEKTOR_NOINLINE int PeekByteAfterRefill() {
    TextIn& in = ConsoleIn;
    if (!in.open && !OpenConsoleIn()) return kEndOfInput;
    Refill();
    if (in.position >= in.end) return kEndOfInput;
    return ByteAt(in);
}

// The byte at the read position without consuming it, or kEndOfInput: what
// ReadByte yields next.  Looking at a byte and leaving it in place amounts to
// reading it and giving it back.  A closed stream has an empty buffer.
int PeekByte() {
    const TextIn& in = ConsoleIn;
    if (in.position >= in.end) return PeekByteAfterRefill();
    return ByteAt(in);
}

}  // namespace

// A byte 26 is never consumed, so it meets every later read.
int ReadByte() {
    int c = PeekByte();
    if (c != kEndOfInput) ++ConsoleIn.position;
    return c;
}

bool SkipSeparators() {
    for (;;) {
        int c = PeekByte();
        if (c == kEndOfInput) return false;
        if (!IsSeparator(c)) return true;
        ++ConsoleIn.position;
    }
}

namespace {

// The rest of a token of which the buffer held only the first length bytes,
// at start: they are gathered in token with the bytes that the next refills
// bring, up to the token's end or its limit.
VEKTOR_NOINLINE std::size_t GatherToken(unsigned char* token, std::size_t limit, const unsigned char* start,
                                        std::size_t length) {
    std::memcpy(token, start, length);
    while (length < limit) {
        int c = PeekByte();
        if (c == kEndOfInput || IsSeparator(c)) break;
        ++ConsoleIn.position;
        token[length++] = static_cast<unsigned char>(c);
    }
    return length;
}

// The next token of at most limit bytes, its length; 0 when there is none.
// Its bytes are left at bytes: in the input buffer itself when the whole
// token already stood there, otherwise gathered in token.  Inline in the
// number reads, which take a token each.
VEKTOR_ALWAYS_INLINE std::size_t TakeToken(unsigned char* token, std::size_t limit, const unsigned char*& bytes) {
    if (!SkipSeparators()) return 0;
    // SkipSeparators leaves the stream open with the token's first byte
    // unread in the buffer.  A token ends at a byte up to 32 (a separator,
    // given back, or a byte 26, never consumed) or at its limit.  The scan
    // runs to the first such byte, at the latest to the byte 0 that the
    // refill stored after the bytes read, and is then cut at the limit.
    TextIn& in = ConsoleIn;
    const unsigned char* start = in.buffer + in.position;
    std::size_t available = in.end - in.position;
    std::size_t length = 0;
    while (!IsSeparator(start[length])) ++length;
    if (length > limit) length = limit;
    in.position += static_cast<std::uint32_t>(length);
    if (length < available || length == limit) {
        bytes = start;
        return length;
    }
    bytes = token;
    return GatherToken(token, limit, start, length);
}

}  // namespace

std::int32_t ReadInteger() {
    unsigned char token[kIntegerTokenLimit];
    const unsigned char* bytes = token;
    std::size_t length = TakeToken(token, kIntegerTokenLimit, bytes);
    if (length == 0) return 0;
    std::int32_t value = 0;
    if (!number::ParseInteger(bytes, length, value)) {
        IoError = platform::kIoInvalidNumericInput;
        return 0;
    }
    return value;
}

number::Extended ReadReal() {
    unsigned char token[kRealTokenLimit];
    const unsigned char* bytes = token;
    std::size_t length = TakeToken(token, kRealTokenLimit, bytes);
    if (length == 0) return number::kExtendedZero;
    // The token is consumed before it is converted: an overflow leaves the
    // read position behind it.
    number::Extended value = number::kExtendedZero;
    if (!number::ParseReal(bytes, length, value)) IoError = platform::kIoInvalidNumericInput;
    return value;
}

void ReadLine() {
    for (;;) {
        int c = ReadByte();
        if (c == kEndOfInput || c == '\n') return;
    }
}

}  // namespace vektor::console
