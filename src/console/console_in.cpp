#include "console/console_in.h"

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

int ReadByte() {
    TextIn& in = ConsoleIn;
    if (!in.open && !OpenConsoleIn()) return kEndOfInput;
    if (in.position >= in.end) {
        Refill();
        if (in.position >= in.end) return kEndOfInput;
    }
    unsigned char c = in.buffer[in.position];
    if (c == kEndOfInputByte) return kEndOfInput;
    ++in.position;
    return c;
}

void GiveBackByte() {
    --ConsoleIn.position;
}

bool SkipSeparators() {
    for (;;) {
        int c = ReadByte();
        if (c == kEndOfInput) return false;
        if (!IsSeparator(c)) {
            GiveBackByte();
            return true;
        }
    }
}

std::size_t ReadToken(unsigned char* token, std::size_t limit) {
    if (!SkipSeparators()) return 0;
    std::size_t length = 0;
    while (length < limit) {
        int c = ReadByte();
        if (c == kEndOfInput) break;
        if (IsSeparator(c)) {
            GiveBackByte();
            break;
        }
        token[length++] = static_cast<unsigned char>(c);
    }
    return length;
}

std::int32_t ReadInteger() {
    unsigned char token[kIntegerTokenLimit];
    std::size_t length = ReadToken(token, kIntegerTokenLimit);
    if (length == 0) return 0;
    std::int32_t value = 0;
    if (!ParseInteger(token, length, value)) {
        IoError = 106;
        return 0;
    }
    return value;
}

Extended ReadReal() {
    unsigned char token[kRealTokenLimit];
    std::size_t length = ReadToken(token, kRealTokenLimit);
    if (length == 0) return 0.0L;
    Extended value = 0;
    if (!ParseReal(token, length, value)) IoError = 106;
    return value;
}

void ReadLine() {
    for (;;) {
        int c = ReadByte();
        if (c == kEndOfInput || c == '\n') return;
    }
}

}  // namespace vektor::console
