#include "fake_platform.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace vektor::testing {
namespace {

FakePlatform fake;

// Where the stand-in's exit goes: set inside RunUntilExit.
bool exitCaught = false;

#if defined(__EMSCRIPTEN__)
// Emscripten makes longjmp an exception that each frame with a handler of
// C++ exceptions takes for one of them (the run's catch (...) would stop it
// there).  A JavaScript object thrown instead passes every WebAssembly frame
// and handler on its way out, up to the JavaScript call that runs the body.
// (The bodies are JavaScript, which clang-format would lay out as C++.)
// clang-format off
EM_JS(void, ThrowExit, (int status), { throw {vektorFakeExit : status}; });
EM_JS(int, CallCatchingExit, (int body), {
    var stack = stackSave();
    try {
        wasmTable.get(body)();
        return -1;
    } catch (e) {
        stackRestore(stack);
        if (e && e.vektorFakeExit !== undefined) return e.vektorFakeExit;
        throw e;
    }
});
// A function pointer is an index into the table of functions (each is
// handed over as that number); its code address is where the function's
// body starts in the module's file.
EM_JS(unsigned, CodeOffsetOf, (int index), {
    return wasmOffsetConverter.offset_map[Number(wasmTable.get(index).name)];
});
// clang-format on

int TableIndexOf(void (*function)()) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(function));
}
#else
std::jmp_buf exitJump;
#endif

// The recorded requests of stand-ins gone, whose storage the next requests
// take over.
std::vector<std::string> spare;

// Takes the last spare string and overwrites it, so its buffer is reused when large enough; a new
// string is built only when none is left.
std::string Recorded(const char* bytes, std::size_t count) {
    if (spare.empty()) return std::string(bytes, count);
    std::string request = std::move(spare.back());
    spare.pop_back();
    request.assign(bytes, count);
    return request;
}

// The values only have to differ: GetFileType and WriteFile tell the streams apart by them.
constexpr std::intptr_t kInput = 100, kOutput = 101, kError = 102;

std::string Join(const std::vector<std::string>& requests) {
    std::string all;
    for (const std::string& r : requests) all += r;
    return all;
}

}  // namespace

int RunUntilExit(void (*body)()) {
    exitCaught = true;
#if defined(__EMSCRIPTEN__)
    int status = CallCatchingExit(TableIndexOf(body));
#else
    int status = -1;
    if (setjmp(exitJump) == 0) {
        body();
    } else {
        status = fake.exitStatus;
    }
#endif
    exitCaught = false;
    return status;
}

std::uintptr_t CodeAddressOf(void (*function)()) {
#if defined(__EMSCRIPTEN__)
    return CodeOffsetOf(TableIndexOf(function));
#else
    return reinterpret_cast<std::uintptr_t>(function);
#endif
}

std::string FakePlatform::Output() const {
    return Join(outputRequests);
}

std::string FakePlatform::Error() const {
    return Join(errorRequests);
}

FakePlatform& Fake() {
    return fake;
}

void ResetFake() {
    // The strings move out before the vectors are cleared below, since clear() would destroy them
    // along with their buffers.
    for (std::string& request : fake.outputRequests) spare.push_back(std::move(request));
    for (std::string& request : fake.errorRequests) spare.push_back(std::move(request));
    for (FakePlatform::WriteRequest& request : fake.writeLog) spare.push_back(std::move(request.bytes));
    // Fields not passed to `keep` fall back to their defaults, so exitJump, codeOffset and the
    // fault handler must be set again after a reset.
    FakePlatform fresh;
    auto keep = [](auto& storage, auto& from) {
        storage.swap(from);
        storage.clear();
    };
    keep(fresh.input, fake.input);
    keep(fresh.readErrors, fake.readErrors);
    keep(fresh.writeErrors, fake.writeErrors);
    keep(fresh.outputRequests, fake.outputRequests);
    keep(fresh.errorRequests, fake.errorRequests);
    keep(fresh.writeLog, fake.writeLog);
    // Assigns into the same object, so references obtained from Fake() earlier stay valid.
    fake = std::move(fresh);
}

}  // namespace vektor::testing

namespace vektor::platform {

using testing::fake;

void StartUpPlatform() {}

bool GetStdHandle(StdStream stream, Handle& handle) {
    switch (stream) {
        case StdStream::Input:
            ++fake.inputHandleRequests;
            handle.value = testing::kInput;
            return fake.inputAvailable;
        case StdStream::Output:
            ++fake.outputHandleRequests;
            handle.value = testing::kOutput;
            return fake.outputAvailable;
        case StdStream::Error:
            handle.value = testing::kError;
            return fake.errorAvailable;
    }
    return false;
}

FileType GetFileType(Handle handle) {
    return handle.value == testing::kOutput ? fake.outputType : FileType::Other;
}

void CloseHandle(Handle) {
    ++fake.closedHandles;
}

std::int32_t ReadFile(Handle, void* buffer, std::uint32_t size, std::uint32_t& count) {
    ++fake.readRequests;
    // Each request uses up one entry, and a zero entry lets its request through: with {0, 13} the
    // first request delivers and the second fails with 13. A failure leaves the input untouched
    // for the next request.
    if (!fake.readErrors.empty()) {
        std::int32_t error = fake.readErrors.front();
        fake.readErrors.erase(fake.readErrors.begin());
        if (error != 0) {
            count = 0;
            return error;
        }
    }
    // With size 128, readChunk 2 and input "1234\n", this delivers "12" and leaves "34\n". Once
    // the input is empty, the request succeeds with a count of 0.
    std::size_t n = std::min<std::size_t>({size, fake.readChunk, fake.input.size()});
    std::memcpy(buffer, fake.input.data(), n);
    fake.input.erase(0, n);
    count = static_cast<std::uint32_t>(n);
    return 0;
}

std::int32_t WriteFile(Handle handle, const void* bytes, std::uint32_t count) {
    const char* text = static_cast<const char*>(bytes);
    // Writes to standard error succeed without using up an entry of writeErrors.
    if (handle.value == testing::kError) {
        fake.writeLog.push_back({StdStream::Error, testing::Recorded(text, count), true});
        fake.errorRequests.push_back(testing::Recorded(text, count));
        return 0;
    }
    std::int32_t error = 0;
    if (!fake.writeErrors.empty()) {
        error = fake.writeErrors.front();
        fake.writeErrors.erase(fake.writeErrors.begin());
    }
    // A failed write appears only in the log, with ok false; a successful one is also added to
    // outputRequests.
    fake.writeLog.push_back({StdStream::Output, testing::Recorded(text, count), error == 0});
    if (error == 0) fake.outputRequests.push_back(testing::Recorded(text, count));
    return error;
}

namespace {

// ASCII passes unchanged; anything else becomes the code page's default
// character, enough for the tests.
// One byte a character, as far as the capacity goes: ASCII as it is, any
// other character (a surrogate pair is one) the fallback.
std::size_t ToSingleByte(const char16_t* text, std::size_t length, char* out, std::size_t capacity, char fallback) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < length && n < capacity; ++i) {
        // The bound on i + 1 keeps a high surrogate at the end of the text from reading past it.
        bool pair =
            text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        // 'A', a surrogate pair and 'B' become "A?B" when the fallback is '?': four units, three
        // bytes. A lone surrogate also yields one fallback.
        out[n++] = text[i] < 128 ? static_cast<char>(text[i]) : fallback;
        if (pair) ++i;
    }
    return n;
}

}  // namespace

std::size_t ToAnsi(const char16_t* text, std::size_t length, char* out, std::size_t capacity) {
    return ToSingleByte(text, length, out, capacity, fake.ansiDefault);
}

std::size_t ToOem(const char16_t* text, std::size_t length, char* out, std::size_t capacity) {
    return ToSingleByte(text, length, out, capacity, fake.oemDefault);
}

void LocateCode(const void* address, CodeLocation& where) {
    const char16_t name[] = u"vektor";
    // Copies the terminating NUL too, which nameLength leaves out.
    std::memcpy(where.name, name, sizeof name);
    where.nameLength = 6;
    where.offset = fake.codeOffset ? *fake.codeOffset : reinterpret_cast<std::uintptr_t>(address) & 0xFFFFF;
}

void SetFaultHandler(FaultHandler handler) {
    fake.faultHandler = handler;
}

void ExitProcess(std::int32_t status) {
    fake.exitStatus = status;
    if (testing::exitCaught) {
#if defined(__EMSCRIPTEN__)
        testing::ThrowExit(status);
#else
        std::longjmp(testing::exitJump, 1);
#endif
    }
    std::abort();
}

}  // namespace vektor::platform
