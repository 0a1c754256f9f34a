#include "console/console_out.h"

#include <cstring>

#include "console/check_io.h"
#include "console/format_fixed.h"

namespace vektor::console {

TextOut ConsoleOut;

namespace {

// Standard output becomes the handle; a failed opening leaves the stream
// closed and 105 pending.
bool OpenConsoleOut() {
    TextOut& out = ConsoleOut;
    out.lineEnd[0] = '\r';
    out.lineEnd[1] = '\n';
    platform::Handle handle;
    if (!platform::GetStdHandle(platform::StdStream::Output, handle)) {
        IoError = 105;
        return false;
    }
    platform::FileType type = platform::GetFileType(handle);
    if (type == platform::FileType::Unknown) {
        platform::CloseHandle(handle);
        IoError = 105;
        return false;
    }
    out.handle = handle;
    out.charDevice = type == platform::FileType::Char;
    out.fill = 0;
    out.open = true;
    return true;
}

// Hands the buffered bytes to the system in one request and empties the
// buffer whatever the outcome.
void WriteOutBuffer() {
    TextOut& out = ConsoleOut;
    std::uint32_t count = out.fill;
    out.fill = 0;
    if (!platform::WriteFile(out.handle, out.buffer, count)) IoError = platform::LastError();
}

// Passes bytes through the buffer; a buffer that fills goes out at once.
// False when the stream cannot be opened or a request failed: the rest of
// the operation's bytes are then dropped.
bool HandOver(const unsigned char* bytes, std::size_t count) {
    TextOut& out = ConsoleOut;
    if (!out.open && !OpenConsoleOut()) return false;
    while (kOutputBufferSize - out.fill <= count) {
        std::size_t room = kOutputBufferSize - out.fill;
        std::memcpy(out.buffer + out.fill, bytes, room);
        bytes += room;
        count -= room;
        out.fill = 0;
        if (!platform::WriteFile(out.handle, out.buffer, kOutputBufferSize)) {
            IoError = platform::LastError();
            return false;
        }
    }
    if (count != 0) std::memcpy(out.buffer + out.fill, bytes, count);
    out.fill += static_cast<std::uint32_t>(count);
    return true;
}

bool HandOver(const char* bytes, std::size_t count) {
    return HandOver(reinterpret_cast<const unsigned char*>(bytes), count);
}

// width − length blanks, in pieces of at most 64; a run that has met a
// pending error stops after its piece.
constexpr std::size_t kBlankPiece = 64;

void WriteBlanks(std::int32_t width, std::int64_t length) {
    static constexpr auto blanks = [] {
        struct Blanks {
            unsigned char bytes[kBlankPiece];
        } b{};
        for (auto& c : b.bytes) c = ' ';
        return b;
    }();
    std::int64_t count = static_cast<std::int64_t>(width) - length;
    while (count > 0) {
        std::size_t piece = count < static_cast<std::int64_t>(kBlankPiece) ? static_cast<std::size_t>(count) : kBlankPiece;
        HandOver(blanks.bytes, piece);
        count -= static_cast<std::int64_t>(piece);
        if (count > 0 && IoError != 0) return;
    }
}

// UTF-16 text converted to the ANSI code page, in pieces that never split a
// surrogate pair, so the bytes are those of the whole text converted at once.
constexpr std::size_t kTextPiece = 64;

void HandOverText(const char16_t* text, std::size_t length) {
    char bytes[kTextPiece * platform::MaxBytesPerUnit];
    do {
        std::size_t piece = length < kTextPiece ? length : kTextPiece;
        if (piece == kTextPiece && text[piece - 1] >= 0xD800 && text[piece - 1] <= 0xDBFF) --piece;
        std::size_t count = platform::ToAnsi(text, piece, bytes, sizeof bytes);
        if (!HandOver(bytes, count)) return;
        text += piece;
        length -= piece;
    } while (length != 0);
}

}  // namespace

void InitConsoleOut() {
    ConsoleOut = TextOut{};
}

void WriteText(const char16_t* text, std::size_t length, std::int32_t width) {
    WriteBlanks(width, static_cast<std::int64_t>(length));
    HandOverText(text, length);
}

void WriteChar(char16_t ch, std::int32_t width) {
    WriteBlanks(width, 1);
    HandOverText(&ch, 1);
}

void WriteInteger(std::int32_t value, std::int32_t width) {
    char digits[12];
    char* p = digits + sizeof digits;
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = '-';
    std::size_t length = static_cast<std::size_t>(digits + sizeof digits - p);
    WriteBlanks(width, static_cast<std::int64_t>(length));
    HandOver(p, length);
}

void WriteFixed(Extended value, std::int32_t width, std::int32_t decimals) {
    char text[kFixedTextCapacity];
    std::size_t length = FormatFixed(value, width, decimals, text);
    WriteBlanks(width, static_cast<std::int64_t>(length));
    HandOver(text, length);
}

void WriteLine() {
    HandOver(ConsoleOut.lineEnd, 2);
    EndStatement();
}

void EndStatement() {
    const TextOut& out = ConsoleOut;
    if (out.open && out.charDevice && out.fill != 0) WriteOutBuffer();
}

void FlushConsoleOut() {
    const TextOut& out = ConsoleOut;
    if (out.open && out.fill != 0) WriteOutBuffer();
}

void CloseConsoleOut() {
    if (!ConsoleOut.open) return;
    FlushConsoleOut();
    ConsoleOut.open = false;
}

}  // namespace vektor::console
