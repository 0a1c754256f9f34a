// The whole program, start-up to exit, over the recording stand-in platform.
//
// Input: four bytes of set-up, then the bytes of standard input.
//   byte 0  bit 0: standard output is a character device (written out at
//           every statement) instead of a file or pipe; bits 1, 2 and 3:
//           standard input, output and error cannot be had
//   byte 1  every read request delivers at most 1 + byte % 128 bytes
//   byte 2  read request number byte % 64 fails (0: none fails), with the
//           error code kErrorCodes[byte / 64]
//   byte 3  the same for the write requests on standard output
//
// After every run:
// - the exit status is 0 or 1; with 1, standard error holds one report of
//   the program's form, and everything written to standard output was
//   written before it; with 0, standard error holds nothing;
// - with 0, elements 1 to Size of the vector are ascending and hold no NaN;
// - every element above Size (all of them for a Size of 0 or less, or above
//   the capacity) still holds the +0.0 it held at start; a write beyond the
//   vector itself is a global-buffer-overflow for AddressSanitizer;
// - standard output receives requests of 1 to 128 bytes, and on a file or
//   pipe all but the last are full 128-byte buffers;
// - unless a write request failed, standard output holds exactly the
//   dialogue up to where the run ended: the size prompt and the element
//   prompts, and after them the two listings, the second of the sorted
//   vector and the first of the same values (in the order entered).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/dialogue.h"
#include "console/check_io.h"
#include "failure/run.h"
#include "fake_platform.h"
#include "fuzz_check.h"
#include "number/format_fixed.h"

namespace {

namespace app = vektor::app;
using vektor::platform::FileType;
using vektor::platform::StdStream;
using vektor::testing::FakePlatform;

constexpr std::size_t kSetUpBytes = 4;
constexpr std::int32_t kErrorCodes[4] = {5, 32, 101, 1005};

struct SetUp {
    bool charDevice, noInput, noOutput, noError;
    std::size_t readChunk;
    int failingRead, readCode;
    int failingWrite, writeCode;
};

SetUp SetUpOf(const std::uint8_t* data, std::size_t size) {
    std::uint8_t b[kSetUpBytes] = {};
    std::memcpy(b, data, std::min(size, kSetUpBytes));
    SetUp setUp;
    setUp.charDevice = (b[0] & 1) != 0;
    setUp.noInput = (b[0] & 2) != 0;
    setUp.noOutput = (b[0] & 4) != 0;
    setUp.noError = (b[0] & 8) != 0;
    setUp.readChunk = 1u + b[1] % 128u;
    setUp.failingRead = b[2] % 64;
    setUp.readCode = kErrorCodes[b[2] / 64];
    setUp.failingWrite = b[3] % 64;
    setUp.writeCode = kErrorCodes[b[3] / 64];
    return setUp;
}

// The request with the given number (from 1) fails with code.
void FailRequest(std::vector<std::int32_t>& errors, int number, std::int32_t code) {
    if (number == 0) return;
    errors.assign(static_cast<std::size_t>(number - 1), 0);
    errors.push_back(code);
}

// The texts below are built into strings that live from run to run, so that
// a run after the first allocates nothing for its checks.

// The size prompt and the prompts of the first count elements.
std::string_view Prompts(std::int32_t count) {
    // All of them, and where the prompt of each element ends.
    struct AllPrompts {
        std::string text = "Zadej rozmer: ";
        std::size_t ends[app::VectorCapacity + 1] = {text.size()};
        AllPrompts() {
            for (std::int32_t i = 1; i <= app::VectorCapacity; ++i) {
                text += "A[" + std::to_string(i) + "]:=";
                ends[i] = text.size();
            }
        }
    };
    static const AllPrompts all;
    return std::string_view(all.text).substr(0, all.ends[count]);
}

// The values line of a listing of the first count elements.
const std::string& Values(std::int32_t count) {
    static std::string line;
    line.clear();
    char text[vektor::number::kFixedTextCapacity];
    for (std::int32_t i = 0; i < count; ++i) {
        std::size_t length =
            vektor::number::FormatFixedOrExponent(vektor::number::ExtendedFromDouble(app::Vector[i]), 8, 2, text);
        if (length < 8) line.append(8 - length, ' ');
        line.append(text, length);
    }
    return line;
}

// Everything written to standard output, joined.
const std::string& Output(const FakePlatform& fake) {
    static std::string output;
    output.clear();
    for (const std::string& request : fake.outputRequests) output += request;
    return output;
}

// Whether a and b hold the same bytes, each as often, in any order.
bool SameBytes(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    std::size_t counts[256] = {};
    for (char c : a) ++counts[static_cast<unsigned char>(c)];
    for (char c : b)
        if (counts[static_cast<unsigned char>(c)]-- == 0) return false;
    return true;
}

// A report: "Exception <class> in module vektor at <8 hex digits>." CR LF,
// the message with its period, CR LF; the second write adds CR LF.
void CheckReport(const FakePlatform& fake) {
    FUZZ_CHECK(fake.errorRequests.size() == 2, "%zu writes to standard error", fake.errorRequests.size());
    const std::string& report = fake.errorRequests[0];
    FUZZ_CHECK(fake.errorRequests[1] == "\r\n", "second write to standard error is \"%s\"",
               fake.errorRequests[1].c_str());
    constexpr std::string_view head = "Exception ";
    constexpr std::string_view module = " in module vektor at ";
    const std::string_view text = report;
    std::size_t classEnd = text.find(module);
    FUZZ_CHECK(text.starts_with(head) && classEnd != std::string_view::npos, "report \"%s\"", report.c_str());
    std::string_view cls = text.substr(head.size(), classEnd - head.size());
    FUZZ_CHECK(cls == "EInOutError" || cls == "EOverflow" || cls == "ERangeError", "report of class %.*s",
               static_cast<int>(cls.size()), cls.data());
    std::size_t at = classEnd + module.size();
    FUZZ_CHECK(text.size() > at + 8 + 3, "report \"%s\"", report.c_str());
    for (std::size_t i = at; i < at + 8; ++i)
        FUZZ_CHECK(
            std::isxdigit(static_cast<unsigned char>(text[i])) && !std::islower(static_cast<unsigned char>(text[i])),
            "offset in report \"%s\"", report.c_str());
    std::string_view message = text.substr(at + 8 + 3);
    FUZZ_CHECK(text.substr(at + 8, 3) == ".\r\n" && message.size() > 3 && message.ends_with(".\r\n") &&
                   message.find_first_of("\r\n") == message.size() - 2,
               "report \"%s\"", report.c_str());
}

void CheckRun(const SetUp& setUp, int status) {
    const FakePlatform& fake = vektor::testing::Fake();
    FUZZ_CHECK(status == 0 || status == 1, "exit status %d", status);

    // Elements above Size are never touched.
    const std::int32_t size = app::Size;
    const std::int32_t count = size < 0 ? 0 : size > app::VectorCapacity ? 0 : size;
    for (std::int32_t i = count; i < app::VectorCapacity; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, &app::Vector[i], sizeof bits);
        FUZZ_CHECK(bits == 0, "element %d of a vector of size %d holds %a", i + 1, size, app::Vector[i]);
    }

    if (status == 0) {
        FUZZ_CHECK(fake.errorRequests.empty(), "a run that ends with 0 wrote \"%s\" to standard error",
                   fake.Error().c_str());
        FUZZ_CHECK(size <= app::VectorCapacity, "a size of %d ran to its end", size);
        for (std::int32_t i = 0; i < count; ++i) FUZZ_CHECK(!std::isnan(app::Vector[i]), "element %d is a NaN", i + 1);
        for (std::int32_t i = 0; i + 1 < count; ++i)
            FUZZ_CHECK(!(app::Vector[i] > app::Vector[i + 1]), "elements %d and %d are out of order: %a > %a", i + 1,
                       i + 2, app::Vector[i], app::Vector[i + 1]);
    } else if (!setUp.noError) {
        CheckReport(fake);
    } else {
        FUZZ_CHECK(fake.errorRequests.empty(), "standard error could not be had, yet was written");
    }

    // Standard output before standard error, in requests of 1 to 128 bytes.
    bool reported = false;
    std::size_t outputRequests = 0, lastOutput = 0;
    for (std::size_t i = 0; i < fake.writeLog.size(); ++i) {
        const FakePlatform::WriteRequest& request = fake.writeLog[i];
        if (request.stream == StdStream::Error) {
            reported = true;
            continue;
        }
        FUZZ_CHECK(!reported, "standard output written after the report");
        FUZZ_CHECK(!request.bytes.empty() && request.bytes.size() <= 128, "a request of %zu bytes",
                   request.bytes.size());
        ++outputRequests;
        lastOutput = i;
    }
    if (!setUp.charDevice) {
        for (std::size_t i = 0; i < fake.writeLog.size(); ++i) {
            const FakePlatform::WriteRequest& request = fake.writeLog[i];
            if (request.stream == StdStream::Output && i != lastOutput)
                FUZZ_CHECK(request.bytes.size() == 128,
                           "a file or pipe received a request of %zu bytes before the last", request.bytes.size());
        }
    }

    // The text of standard output, unless a write request failed.
    if (setUp.noOutput) {
        FUZZ_CHECK(outputRequests == 0, "standard output could not be had, yet was written");
        return;
    }
    for (const FakePlatform::WriteRequest& request : fake.writeLog)
        if (!request.ok) return;
    const std::string& output = Output(fake);
    const std::string_view prompts = Prompts(count);
    if (output.size() <= prompts.size()) {
        FUZZ_CHECK(status == 1, "a run that ends with 0 wrote only \"%s\"", output.c_str());
        FUZZ_CHECK(prompts.compare(0, output.size(), output) == 0 &&
                       (output.size() == 14 || (output.size() > 14 && output.compare(output.size() - 2, 2, ":=") == 0)),
                   "standard output \"%s\" is not the prompts \"%.*s\" up to one of them", output.c_str(),
                   static_cast<int>(prompts.size()), prompts.data());
        return;
    }
    const std::string& sorted = Values(count);
    constexpr std::string_view header = "Vektor A\r\n";
    constexpr std::string_view newLine = "\r\n";
    // prompts, header, the values as entered, CR LF, header, sorted, CR LF
    FUZZ_CHECK(output.size() == prompts.size() + 2 * header.size() + 2 * sorted.size() + 2 * newLine.size(),
               "standard output \"%s\" for the sorted values \"%s\"", output.c_str(), sorted.c_str());
    std::string_view rest = output;
    FUZZ_CHECK(rest.starts_with(prompts) && rest.substr(prompts.size()).starts_with(header),
               "standard output \"%s\" for the sorted values \"%s\"", output.c_str(), sorted.c_str());
    rest.remove_prefix(prompts.size() + header.size());
    std::string_view entered = rest.substr(0, sorted.size());
    rest.remove_prefix(sorted.size());
    FUZZ_CHECK(rest.starts_with(newLine) && rest.substr(newLine.size()).starts_with(header) &&
                   rest.substr(newLine.size() + header.size(), sorted.size()) == sorted && rest.ends_with(newLine),
               "standard output \"%s\" for the sorted values \"%s\"", output.c_str(), sorted.c_str());
    FUZZ_CHECK(SameBytes(entered, sorted), "the listing as entered \"%.*s\" does not hold the sorted values \"%s\"",
               static_cast<int>(entered.size()), entered.data(), sorted.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SetUp setUp = SetUpOf(data, size);
    vektor::testing::ResetFake();
    FakePlatform& fake = vektor::testing::Fake();
    fake.outputType = setUp.charDevice ? FileType::Char : FileType::Other;
    fake.inputAvailable = !setUp.noInput;
    fake.outputAvailable = !setUp.noOutput;
    fake.errorAvailable = !setUp.noError;
    fake.readChunk = setUp.readChunk;
    if (size > kSetUpBytes) fake.input.assign(reinterpret_cast<const char*>(data) + kSetUpBytes, size - kSetUpBytes);
    FailRequest(fake.readErrors, setUp.failingRead, setUp.readCode);
    FailRequest(fake.writeErrors, setUp.failingWrite, setUp.writeCode);

    // What a new process starts with.
    std::memset(app::Vector, 0, sizeof app::Vector);
    app::Size = 0;
    vektor::console::IoError = 0;

    // What main does, without the end of the process.
    int status = vektor::failure::RunProgram(app::RunDialogue);
    vektor::failure::CloseRun();
    CheckRun(setUp, status);
    return 0;
}
