#include "fake_platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vektor::testing {
namespace {

FakePlatform fake;

constexpr std::intptr_t kInput = 100, kOutput = 101, kError = 102;

std::string Join(const std::vector<std::string>& requests) {
    std::string all;
    for (const std::string& r : requests) all += r;
    return all;
}

}  // namespace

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
    fake = FakePlatform{};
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

void CloseHandle(Handle) {}

std::int32_t ReadFile(Handle, void* buffer, std::uint32_t size, std::uint32_t& count) {
    ++fake.readRequests;
    if (!fake.readErrors.empty()) {
        std::int32_t error = fake.readErrors.front();
        fake.readErrors.pop_front();
        if (error != 0) {
            count = 0;
            return error;
        }
    }
    std::size_t n = std::min<std::size_t>({size, fake.readChunk, fake.input.size()});
    std::memcpy(buffer, fake.input.data(), n);
    fake.input.erase(0, n);
    count = static_cast<std::uint32_t>(n);
    return 0;
}

std::int32_t WriteFile(Handle handle, const void* bytes, std::uint32_t count) {
    std::string request(static_cast<const char*>(bytes), count);
    if (handle.value == testing::kError) {
        fake.writeLog.push_back({StdStream::Error, request, true});
        fake.errorRequests.push_back(request);
        return 0;
    }
    std::int32_t error = 0;
    if (!fake.writeErrors.empty()) {
        error = fake.writeErrors.front();
        fake.writeErrors.pop_front();
    }
    fake.writeLog.push_back({StdStream::Output, request, error == 0});
    if (error == 0) fake.outputRequests.push_back(request);
    return error;
}

namespace {

// ASCII passes unchanged; anything else becomes the code page's default
// character, enough for the tests.
std::size_t ToSingleByte(const char16_t* text, std::size_t length, char* out, char fallback) {
    for (std::size_t i = 0; i < length; ++i) out[i] = text[i] < 128 ? static_cast<char>(text[i]) : fallback;
    return length;
}

}  // namespace

std::size_t ToAnsi(const char16_t* text, std::size_t length, char* out, std::size_t) {
    return ToSingleByte(text, length, out, fake.ansiDefault);
}

std::size_t ToOem(const char16_t* text, std::size_t length, char* out, std::size_t) {
    return ToSingleByte(text, length, out, fake.oemDefault);
}

void LocateCode(const void* address, CodeLocation& where) {
    const char16_t name[] = u"vektor";
    std::memcpy(where.name, name, sizeof name);
    where.nameLength = 6;
    where.offset = fake.codeOffset ? *fake.codeOffset : reinterpret_cast<std::uintptr_t>(address) & 0xFFFFF;
}

void SetFaultHandler(FaultHandler handler) {
    fake.faultHandler = handler;
}

void ExitProcess(std::int32_t status) {
    fake.exitStatus = status;
    if (fake.exitJump != nullptr) std::longjmp(*fake.exitJump, status + 1);
    std::abort();
}

}  // namespace vektor::platform
