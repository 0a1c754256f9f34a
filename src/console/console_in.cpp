#include "console/console_in.h"

#include <cstring>

#include "console/check_io.h"
#include "console/parse.h"

namespace vektor::console {

TextIn ConsoleIn;

namespace {

// Standard input becomes the source; when it cannot be had the stream stays
// closed and 104 is pending.
bool OpenConsoleIn() {
    TextIn& in = ConsoleIn;
    if (!platform::GetStdHandle(platform::StdStream::Input, in.source)) {
        IoError = 104;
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
    if (!platform::ReadFile(in.source, in.buffer, kInputBufferSize, count)) {
        IoError = platform::LastError();
        return;
    }
    if (count == 0) {
        in.buffer[0] = kEndOfInputByte;
        count = 1;
    }
    in.end = count;
}

bool IsSeparator(int c) {
    return c <= ' ';
}

}  // namespace

void InitConsoleIn() {
    ConsoleIn = TextIn{};
}

void CloseConsoleIn() {
    ConsoleIn.open = false;
}

namespace {

// The byte at the read position without consuming it, or kEndOfInput: what
// ReadByte yields next.  Opens the stream and refills the buffer as needed.
// Looking at a byte and leaving it in place amounts to reading it and giving
// it back.
int PeekByte() {
    TextIn& in = ConsoleIn;
    if (!in.open && !OpenConsoleIn()) return kEndOfInput;
    if (in.position >= in.end) {
        Refill();
        if (in.position >= in.end) return kEndOfInput;
    }
    unsigned char c = in.buffer[in.position];
    return c == kEndOfInputByte ? kEndOfInput : c;
}

}  // namespace

// A byte 26 is never consumed, so it meets every later read.
int ReadByte() {
    int c = PeekByte();
    if (c != kEndOfInput) ++ConsoleIn.position;
    return c;
}

void GiveBackByte() {
    --ConsoleIn.position;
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

// The next token, collected as ReadToken collects it; 0 when there is none.
// Its bytes are left at bytes: in the input buffer itself when the whole
// token already stood there, otherwise gathered in token.
std::size_t TakeToken(unsigned char* token, std::size_t limit, const unsigned char*& bytes) {
    if (!SkipSeparators()) return 0;
    // SkipSeparators leaves the stream open with the token's first byte
    // unread in the buffer.  A token ends at a byte up to 32 (a separator,
    // given back, or a byte 26, never consumed) or at its limit.
    TextIn& in = ConsoleIn;
    const unsigned char* start = in.buffer + in.position;
    std::size_t available = in.end - in.position;
    std::size_t scan = available < limit ? available : limit;
    std::size_t length = 0;
    while (length < scan && !IsSeparator(start[length])) ++length;
    in.position += static_cast<std::uint32_t>(length);
    if (length < available || length == limit) {
        bytes = start;
        return length;
    }
    // The buffer ends inside the token: the rest comes with the next refill.
    std::memcpy(token, start, length);
    bytes = token;
    while (length < limit) {
        int c = PeekByte();
        if (c == kEndOfInput || IsSeparator(c)) break;
        ++in.position;
        token[length++] = static_cast<unsigned char>(c);
    }
    return length;
}

}  // namespace

std::size_t ReadToken(unsigned char* token, std::size_t limit) {
    const unsigned char* bytes = token;
    std::size_t length = TakeToken(token, limit, bytes);
    if (bytes != token) std::memcpy(token, bytes, length);
    return length;
}

std::int32_t ReadInteger() {
    unsigned char token[kIntegerTokenLimit];
    const unsigned char* bytes = token;
    std::size_t length = TakeToken(token, kIntegerTokenLimit, bytes);
    if (length == 0) return 0;
    std::int32_t value = 0;
    if (!ParseInteger(bytes, length, value)) {
        IoError = 106;
        return 0;
    }
    return value;
}

Extended ReadReal() {
    unsigned char token[kRealTokenLimit];
    const unsigned char* bytes = token;
    std::size_t length = TakeToken(token, kRealTokenLimit, bytes);
    if (length == 0) return kExtendedZero;
    // The token is consumed before it is converted: an overflow leaves the
    // read position behind it.
    Extended value = kExtendedZero;
    if (!ParseReal(bytes, length, value)) IoError = 106;
    return value;
}

void ReadLine() {
    for (;;) {
        int c = ReadByte();
        if (c == kEndOfInput || c == '\n') return;
    }
}

}  // namespace vektor::console
