#include "console/console_out.h"

#include <cstring>

#include "console/check_io.h"
#include "number/digits.h"
#include "number/format_fixed.h"
#include "platform/compiler.h"

namespace vektor::console {

TextOut ConsoleOut;

namespace {

// Every line ends so, on every system.
constexpr unsigned char kLineEnd[2] = {'\r', '\n'};

// Standard output becomes the handle; a failed opening leaves the stream
// closed and kIoOutputNotOpen pending.
bool OpenConsoleOut() {
    TextOut& out = ConsoleOut;
    platform::Handle handle;
    if (!platform::GetStdHandle(platform::StdStream::Output, handle)) {
        IoError = platform::kIoOutputNotOpen;
        return false;
    }
    platform::FileType type = platform::GetFileType(handle);
    if (type == platform::FileType::Unknown) {
        platform::CloseHandle(handle);
        IoError = platform::kIoOutputNotOpen;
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
    if (std::int32_t error = platform::WriteFile(out.handle, out.buffer, count)) IoError = error;
}

// Whether count bytes go into the buffer of the open stream and leave it
// short of full, so that handing them over makes no request.
bool FitsWithoutRequest(std::size_t count) {
    const TextOut& out = ConsoleOut;
    return out.open && count < kOutputBufferSize - out.fill;
}

// Passes bytes through the buffer; a buffer that fills goes out at once.
// False when the stream cannot be opened or a request failed: the rest of
// the operation's bytes are then dropped.
VEKTOR_NOINLINE bool HandOverWithRequests(const unsigned char* bytes, std::size_t count) {
    TextOut& out = ConsoleOut;
    if (!out.open && !OpenConsoleOut()) return false;
    while (kOutputBufferSize - out.fill <= count) {
        std::size_t room = kOutputBufferSize - out.fill;
        std::memcpy(out.buffer + out.fill, bytes, room);
        bytes += room;
        count -= room;
        out.fill = 0;
        if (std::int32_t error = platform::WriteFile(out.handle, out.buffer, kOutputBufferSize)) {
            IoError = error;
            return false;
        }
    }
    // The buffer is empty here: the stream has just opened, or the loop above
    // handed a full buffer over (the caller found the bytes would fill it).
    if (count != 0) std::memcpy(out.buffer, bytes, count);
    out.fill = static_cast<std::uint32_t>(count);
    return true;
}

// Copies count bytes.  The few bytes of a number or a prompt are copied with
// two overlapping moves of 8 or 4 bytes, which costs less than a call of
// memcpy; as fixed-size copies (CopyFixed) they stay moves in the fortified
// build too, where a memcpy at the buffer's fill is a checked call.
VEKTOR_ALWAYS_INLINE void CopyBytes(unsigned char* to, const unsigned char* from, std::size_t count) {
    if (count > 16) {
        std::memcpy(to, from, count);
    } else if (count >= 8) {
        CopyFixed<8>(to, from);
        CopyFixed<8>(to + count - 8, from + count - 8);
    } else if (count >= 4) {
        CopyFixed<4>(to, from);
        CopyFixed<4>(to + count - 4, from + count - 4);
    } else if (count != 0) {  // GCOVR_EXCL_BR_LINE: an open stream is never handed nothing
        to[0] = from[0];
        to[count / 2] = from[count / 2];
        to[count - 1] = from[count - 1];
    }
}

// Inline in every operation: the common case is a short copy into the
// buffer.
VEKTOR_ALWAYS_INLINE bool HandOver(const unsigned char* bytes, std::size_t count) {
    if (!FitsWithoutRequest(count)) return HandOverWithRequests(bytes, count);
    TextOut& out = ConsoleOut;
    CopyBytes(out.buffer + out.fill, bytes, count);
    out.fill += static_cast<std::uint32_t>(count);
    return true;
}

VEKTOR_ALWAYS_INLINE bool HandOver(const char* bytes, std::size_t count) {
    return HandOver(reinterpret_cast<const unsigned char*>(bytes), count);
}

// width − length blanks, in pieces of at most 64; a run that has met a
// pending error stops after its piece.
constexpr std::size_t kBlankPiece = 64;

VEKTOR_NOINLINE void WriteBlankRun(std::int64_t count) {
    static constexpr auto kBlanks = [] {
        struct Blanks {
            unsigned char bytes[kBlankPiece];
        } b{};
        for (auto& c : b.bytes) c = ' ';
        return b;
    }();
    while (count > 0) {
        std::size_t piece =
            count < static_cast<std::int64_t>(kBlankPiece) ? static_cast<std::size_t>(count) : kBlankPiece;
        HandOver(kBlanks.bytes, piece);
        count -= static_cast<std::int64_t>(piece);
        // count is never negative here: at 0 the loop ends either way.
        if (IoError != 0) return;
    }
}

void WriteBlanks(std::int32_t width, std::int64_t length) {
    std::int64_t count = static_cast<std::int64_t>(width) - length;
    if (count > 0) WriteBlankRun(count);
}

// UTF-16 text converted to the ANSI code page, in pieces that never split a
// surrogate pair, so the bytes are those of the whole text converted at once.
constexpr std::size_t kTextPiece = 64;

VEKTOR_NOINLINE void HandOverTextInPieces(const char16_t* text, std::size_t length) {
    char bytes[kTextPiece * platform::kMaxBytesPerUnit];
    do {
        std::size_t piece = length < kTextPiece ? length : kTextPiece;
        // cppcheck-suppress knownConditionTrueFalse ; true for a text of kTextPiece units or more
        if (piece == kTextPiece && text[piece - 1] >= 0xD800 && text[piece - 1] <= 0xDBFF) --piece;
        std::size_t count = platform::ToAnsi(text, piece, bytes, sizeof bytes);
        if (!HandOver(bytes, count)) return;
        text += piece;
        length -= piece;
    } while (length != 0);
}

VEKTOR_ALWAYS_INLINE void HandOverText(const char16_t* text, std::size_t length) {
    // A short text goes straight into the buffer when its bytes, as many as
    // the code page can make of it, leave the buffer short of full: one piece
    // converted, no request, as in pieces.
    // A text that fits is shorter than a piece: room below 128 means a length
    // below 43.
    static_assert(kOutputBufferSize / platform::kMaxBytesPerUnit <= kTextPiece);
    std::size_t room = length * platform::kMaxBytesPerUnit;
    if (FitsWithoutRequest(room)) {
        TextOut& out = ConsoleOut;
        std::size_t count = platform::ToAnsi(text, length, reinterpret_cast<char*>(out.buffer + out.fill), room);
        out.fill += static_cast<std::uint32_t>(count);
        return;
    }
    HandOverTextInPieces(text, length);
}

}  // namespace

void InitConsoleOut() {
    ConsoleOut = TextOut{};
}

void WriteText(std::u16string_view text, std::int32_t width) {
    WriteBlanks(width, static_cast<std::int64_t>(text.size()));
    HandOverText(text.data(), text.size());
}

void WriteChar(char16_t ch, std::int32_t width) {
    WriteBlanks(width, 1);
    HandOverText(&ch, 1);
}

void WriteInteger(std::int32_t value, std::int32_t width) {
    char digits[number::kMaxDecimalLength];
    char* p = number::PutDecimalBefore(digits + sizeof digits, value);
    std::size_t length = static_cast<std::size_t>(digits + sizeof digits - p);
    WriteBlanks(width, static_cast<std::int64_t>(length));
    HandOver(p, length);
}

void WriteFixed(number::Extended value, std::int32_t width, std::int32_t decimals) {
    // Room in front of the text for the blanks of one piece.
    char field[kBlankPiece + number::kFixedTextCapacity];
    char* text = field + kBlankPiece;
    std::size_t length = number::FormatFixedOrExponent(value, width, decimals, text);
    std::int64_t blanks = static_cast<std::int64_t>(width) - static_cast<std::int64_t>(length);
    if (blanks <= 0) {
        HandOver(text, length);
        return;
    }
    // Blanks and text in one hand-over when together they make no request:
    // the same bytes reach the buffer as in two.
    if (blanks <= static_cast<std::int64_t>(kBlankPiece) &&
        FitsWithoutRequest(static_cast<std::size_t>(blanks) + length)) {
        std::memset(field, ' ', kBlankPiece);
        HandOver(text - blanks, static_cast<std::size_t>(blanks) + length);
        return;
    }
    WriteBlanks(width, static_cast<std::int64_t>(length));
    HandOver(text, length);
}

void WriteLine() {
    HandOver(kLineEnd, sizeof kLineEnd);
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
