// The dialogue's cases, written once: each row is run on the program under
// test (harness.h's target: this build's vektor, natively or under a cross
// build's emulator, or a Windows executable under Wine) in each of its
// wirings of the standard streams, and must give the row's standard output
// byte for byte, its exit status and its failure report, or nothing on
// standard error.
//
// The rows in the core set (Core/...) cover every wiring, the conversions
// and each failure; the 32-bit Windows executable, which a kernel without
// 32-bit support runs under an emulated Wine, takes those alone unless its
// build is told otherwise (tests/windows/CMakeLists.txt).
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "transcript.h"

namespace {

using e2e::EndedWith;
using e2e::Escape;
using e2e::InputWith;
using e2e::IsReport;
using e2e::kEmptyOutput;
using e2e::kSize3Input;
using e2e::kSize3Output;
using e2e::kSizePrompt;
using e2e::Options;
using e2e::Outcome;
using e2e::Prompts;
using e2e::Stream;
using e2e::Transcript;

// How standard input, output and error are connected.  The last four are a
// Windows parent's doing (pipe_feeder.exe starts the program); on Linux
// each is the wiring that a Linux parent makes of the same intent.
enum class Wiring {
    Pipes,       // input, output and error: pipes
    Files,       // all three: files
    PipeToFile,  // input a pipe, output and error files
    FileToPipe,  // input a file, output a pipe, error a file
    Merged,      // input a file, output and error one file
    NullOutput,  // input a file, output the null device
    ReaderGone,  // output a pipe whose reader has gone: a write fails
    // From here on, a Windows parent's (in this order):
    ParentPipes,  // the parent's pipes; the end of the input is a broken pipe on Windows
    NoOutput,     // no standard output: a null handle; on Linux closed
    EventOutput,  // an event, no file, as standard output; on Linux closed
    WriteEndIn,   // the writing end of the input pipe; on Linux a file open for writing only
};

const char* NameOf(Wiring wiring) {
    static const char* const names[] = {"pipe", "file",    "pipe_file", "file_pipe", "merged",      "null",
                                        "gone", "winpipe", "out_null",  "out_event", "in_write_end"};
    return names[static_cast<int>(wiring)];
}

using enum Wiring;
const std::vector<Wiring> kPipe = {Pipes};
const std::vector<Wiring> kBoth = {Pipes, Files};

struct DialogueCase {
    const char* name;
    std::string input;
    std::string out;            // standard output (before the report, if any)
    const char* cls = nullptr;  // null: status 0 and nothing on standard error
    const char* message = nullptr;
    // The Windows build's message where its system's error differs.
    const char* windowsMessage = nullptr;
    std::vector<Wiring> wirings = kPipe;
};

DialogueCase Clean(const char* name, std::string input, std::string out, std::vector<Wiring> wirings = kPipe) {
    return {name, std::move(input), std::move(out), nullptr, nullptr, nullptr, std::move(wirings)};
}

DialogueCase Failing(const char* name, std::string input, std::string out, const char* cls, const char* message,
                     std::vector<Wiring> wirings = kPipe) {
    return {name, std::move(input), std::move(out), cls, message, nullptr, std::move(wirings)};
}

// The rows that every build runs in each of its wirings; the 32-bit Windows
// executable runs these alone.
std::vector<DialogueCase> CoreCases() {
    const e2e::Countdown hundred = e2e::CountdownOf(100);
    return {
        Clean("Size3", kSize3Input, kSize3Output, {Pipes, Files, PipeToFile, FileToPipe, ParentPipes, NullOutput}),
        Clean("Size100Descending", "100\n" + hundred.typed + "\n", Transcript(100, hundred.entered, hundred.sorted),
              {Pipes, Files, ParentPipes}),
        // Rounding, the exponent form, signed zeros and infinities, and
        // values beyond both ends of the extended range.
        Clean("Forms", "11\n0.015\n2.675\n99.995\n-0\n1e36\n1.06e37\n-2.5e50\n1e-400\n1e6000\n-1e6000\n0.125\n\n",
              Transcript(11,
                         {"    0.02", "    2.67", "  100.00", "   -0.00", "1000000000000000042000000000000000000.00",
                          " 1.1E+0037", "-2.5E+0050", "    0.00", "    +Inf", "    -Inf", "    0.13"},
                         {"    -Inf", "-2.5E+0050", "   -0.00", "    0.00", "    0.02", "    0.13", "    2.67",
                          "  100.00", "1000000000000000042000000000000000000.00", " 1.1E+0037", "    +Inf"}),
              kBoth),
        Failing("LettersForSize", "abc\n3\n1\n2\n\n", kSizePrompt, "EInOutError", "Invalid numeric input",
                {Pipes, Files, PipeToFile, Merged, ParentPipes, NullOutput}),
        // Beyond the double range: fails at the store into the vector.
        Failing("Overflow1E309FirstElement", InputWith(3, 1, "1E309"), Prompts(1), "EOverflow",
                "Floating point overflow", {Pipes, Files, FileToPipe, Merged, ParentPipes}),
        Failing("Size101", "101\n", kSizePrompt, "ERangeError", "Size 101 exceeds the vector capacity of 100", kBoth),
        // The write at the end of the run fails, or one during the dialogue
        // (twenty prompts pass 128 bytes): reported, not a signal.  The
        // error numbers are each system's (Wine's 233 for Windows' 232).
        {"OutputLostAtTheEnd", kSize3Input, "", "EInOutError", "I/O error 32", "I/O error 233", {ReaderGone}},
        {"OutputLostMidway", InputWith(20, 0, ""), "", "EInOutError", "I/O error 32", "I/O error 233", {ReaderGone}},
        Failing("OutputNotOpen", kSize3Input, "", "EInOutError", "I/O error 105", {NoOutput, EventOutput}),
        {"InputNotReadable",
         kSize3Input,
         kSizePrompt,
         "EInOutError",
         "I/O error 9",
         "File access denied",
         {WriteEndIn}},
    };
}

std::vector<DialogueCase> MoreCases() {
    return {
        Clean("Size3CrLfLines", "3\r\n3\r\n1\r\n2\r\n\r\n", kSize3Output, kBoth),
        Clean("Size3NoFinalLine", "3\n3\n1\n2\n", kSize3Output),
        Clean("SizeLineHoldsTwoNumbers", "3 7\n3\n1\n2\n\n", kSize3Output, kBoth),
        Clean("EmptyLinesAndTabBeforeSize", "\n\n\t3\n3\n1\n2\n\n", kSize3Output),
        Clean("HexadecimalSize", "$3\n3\n1\n2\n\n", kSize3Output),
        Clean("Size3NoLineEnds", "3\n3\n1\n2", kSize3Output, {Pipes, Files, ParentPipes}),
        Clean("LeadingBlanksBeyondOneBuffer", std::string(200, ' ') + "3\n3\n1\n2\n\n", kSize3Output),
        // A size line of 300 bytes: the rest after the number spans three
        // buffers.
        Clean("SizeLineOfThreeBuffers", "2 " + std::string(298, 'x') + "\n7\n-3\n\n",
              Transcript(2, {"    7.00", "   -3.00"}, {"   -3.00", "    7.00"}), kBoth),
        Clean("SizeZero", "0\n\n", kEmptyOutput, kBoth),
        Clean("SizeOfThirtyTwoZerosThenDigit", std::string(32, '0') + "7\n\n", kEmptyOutput),
        Clean("HexadecimalAllOnesIsMinusOne", "$FFFFFFFF\n\n", kEmptyOutput),
        Clean("SizeNegative", "-5\n\n", kEmptyOutput),
        Clean("SizeMostNegative", "-2147483648\n\n", kEmptyOutput, kBoth),
        Clean("EmptyInput", "", kEmptyOutput, {Pipes, Files, ParentPipes}),
        Clean("InputEndsEarly", "3\n1\n",
              Transcript(3, {"    1.00", "    0.00", "    0.00"}, {"    0.00", "    0.00", "    1.00"}),
              {Pipes, Files, ParentPipes}),
        Clean("SizeWithoutLineEnd", "3",
              Transcript(3, {"    0.00", "    0.00", "    0.00"}, {"    0.00", "    0.00", "    0.00"})),
        Clean("EndOfInputByte26", "2\n5\x1a\n9\n", Transcript(2, {"    5.00", "    0.00"}, {"    0.00", "    5.00"}),
              kBoth),
        // Blank lines, a tab, a form feed and NUL bytes around the numbers.
        Clean("SeparatorsAroundNumbers",
              std::string("\n\n\t2\f\n\0"
                          "1\0\n2\n\n",
                          13),
              Transcript(2, {"    1.00", "    2.00"}, {"    1.00", "    2.00"}), kBoth),
        Clean("SizeOne", "1\n-1.5\n\n", Transcript(1, {"   -1.50"}, {"   -1.50"}), kBoth),
        Clean("AlreadyAscending", "3\n1\n2\n3\n\n",
              Transcript(3, {"    1.00", "    2.00", "    3.00"}, {"    1.00", "    2.00", "    3.00"}), kBoth),
        Clean("RepeatedValues", "3\n2\n1\n2\n\n",
              Transcript(3, {"    2.00", "    1.00", "    2.00"}, {"    1.00", "    2.00", "    2.00"}), kBoth),
        Clean("WideFormTouchesNeighbour", "2\n1\n12345.67\n\n",
              Transcript(2, {"    1.00", "12345.67"}, {"    1.00", "12345.67"}), kBoth),
        Clean("ValueLineHoldsMoreNumbers", "3\n3 1 2\n5\n4\n\n",
              Transcript(3, {"    3.00", "    5.00", "    4.00"}, {"    3.00", "    4.00", "    5.00"})),
        Clean("NumberSyntax", "$4\n1e1\n.5\n5.\n-2.25\n\n",
              Transcript(4, {"   10.00", "    0.50", "    5.00", "   -2.25"},
                         {"   -2.25", "    0.50", "    5.00", "   10.00"}),
              kBoth),
        Clean("UnderflowToZeroAndInfinity", "2\n1E6000\n1E-400\n\n",
              Transcript(2, {"    +Inf", "    0.00"}, {"    0.00", "    +Inf"})),
        Clean("NegativeInfinityAndHuge", "3\n-1E6000\n1E40\n-2.5E50\n\n",
              Transcript(3, {"    -Inf", " 1.0E+0040", "-2.5E+0050"}, {"    -Inf", "-2.5E+0050", " 1.0E+0040"})),
        Clean("ExponentsBeyondTheExtendedRange", "2\n1e5120\n-1e99999999999\n\n",
              Transcript(2, {"    +Inf", "    -Inf"}, {"    -Inf", "    +Inf"})),
        Clean("ZeroMantissaWithHugeExponent", "2\n0e5120\n-0e99999\n\n",
              Transcript(2, {"    0.00", "   -0.00"}, {"    0.00", "   -0.00"})),
        // Only the first 64 digits form the number; the rest of the line is
        // dropped.
        Clean("RealTokenLongerThan64", "2\n" + std::string(70, '1') + "\n5\n\n",
              Transcript(2, {" 1.1E+0063", "    5.00"}, {"    5.00", " 1.1E+0063"})),
        // Zeros of either sign compare equal and are never exchanged.
        Clean("NegativeZeroFirst", "2\n-0\n0\n\n", Transcript(2, {"   -0.00", "    0.00"}, {"   -0.00", "    0.00"})),
        Clean("NegativeZeroSecond", "2\n0\n-0\n\n", Transcript(2, {"    0.00", "   -0.00"}, {"    0.00", "   -0.00"})),
        Clean("RoundingOfListedValues", "5\n0.015\n1.005\n99999.995\n-0.001\n1000000\n\n",
              Transcript(5, {"    0.02", "    1.00", "99999.99", "   -0.00", "1000000.00"},
                         {"   -0.00", "    0.02", "    1.00", "99999.99", "1000000.00"})),

        Failing("RealForSize", "1.5\n", kSizePrompt, "EInOutError", "Invalid numeric input"),
        Failing("SizeBeyondInteger", "2147483648\n", kSizePrompt, "EInOutError", "Invalid numeric input"),
        Failing("SizeOfFortyDigits", std::string(40, '1') + "\n", kSizePrompt, "EInOutError", "Invalid numeric input"),
        Failing("DecimalCommaFirstElement", InputWith(3, 1, "1,5"), Prompts(1), "EInOutError", "Invalid numeric input",
                kBoth),
        Failing("DecimalCommaSecondElement", InputWith(3, 2, "1,5"), Prompts(2), "EInOutError",
                "Invalid numeric input"),
        Failing("NotANumberElement", InputWith(2, 2, "nan"), Prompts(2), "EInOutError", "Invalid numeric input"),
        Failing("HexadecimalElement", InputWith(2, 1, "$10"), Prompts(1), "EInOutError", "Invalid numeric input"),
        Failing("NonAsciiElement", InputWith(3, 3, "\xC3\xA9"), Prompts(3), "EInOutError", "Invalid numeric input"),
        Failing("HighByteAfterDigit", "1\n1\xe9\n", Prompts(1), "EInOutError", "Invalid numeric input", kBoth),
        Failing("OverflowNegative1E309", InputWith(3, 2, "-1E309"), Prompts(2), "EOverflow", "Floating point overflow",
                kBoth),
        Failing("Overflow1E309RestOfLine", InputWith(3, 3, "1E309 7"), Prompts(3), "EOverflow",
                "Floating point overflow"),
        Failing("Overflow1E4932AtStore", InputWith(2, 2, "1e4932"), Prompts(2), "EOverflow", "Floating point overflow"),
        // Beyond the extended range: fails while the number is converted.
        Failing("Overflow1E5000", InputWith(3, 3, "1E5000"), Prompts(3), "EOverflow", "Floating point overflow", kBoth),
        Failing("Overflow1E5119", InputWith(2, 1, "1e5119"), Prompts(1), "EOverflow", "Floating point overflow"),
        Failing("Overflow1p2E4932", InputWith(2, 1, "1.2e4932"), Prompts(1), "EOverflow", "Floating point overflow"),
        // A size above the capacity ends the run before any element prompt.
        Failing("Size150", "150\n1\n2\n\n", kSizePrompt, "ERangeError", "Size 150 exceeds the vector capacity of 100"),
        Failing("SizeLargestInteger", "2147483647\n", kSizePrompt, "ERangeError",
                "Size 2147483647 exceeds the vector capacity of 100"),
        Failing("HexadecimalSize150", "$96\n", kSizePrompt, "ERangeError",
                "Size 150 exceeds the vector capacity of 100"),
    };
}

struct WiredCase {
    DialogueCase c;
    Wiring wiring;
};

void PrintTo(const WiredCase& row, std::ostream* os) {
    *os << row.c.name << " (" << NameOf(row.wiring) << ")";
}

std::vector<WiredCase> WiredCases(const std::vector<DialogueCase>& cases) {
    std::vector<WiredCase> rows;
    for (const DialogueCase& c : cases) {
        for (Wiring wiring : c.wirings) rows.push_back({c, wiring});
    }
    return rows;
}

// What one run left: its ending, standard output and standard error, each
// from its pipe or its file; merged, both are the one file's bytes.
struct Ran {
    Outcome outcome;
    std::string out, err;
};

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A Windows path of this machine's file, as Wine's drive Z: (the root of
// the file system) shows it.
std::string OnDriveZ(const std::string& path) {
    std::string windows = "Z:" + std::filesystem::absolute(path).string();
    for (char& c : windows) c = c == '/' ? '\\' : c;
    return windows;
}

Ran RunWired(const DialogueCase& c, Wiring wiring) {
    e2e::TempDir dir;
    const std::string in = dir.File("in.bin"), out = dir.File("out.bin"), err = dir.File("err.bin");
    WriteFile(in, c.input);
    const Stream inFile = Stream::OpenPath(in, O_RDONLY);
    const Stream outFile = Stream::OpenPath(out, O_WRONLY | O_CREAT | O_TRUNC);
    const Stream errFile = Stream::OpenPath(err, O_WRONLY | O_CREAT | O_TRUNC);
    Options options;
    const bool windows = e2e::TheTarget().windows;
    // A Windows parent's wirings: pipe_feeder.exe, beside the program, is
    // started with files and hands the program its streams.
    if (windows && wiring >= ParentPipes) {
        const char* handover[] = {nullptr, "--output=null", "--output=event", "--input=write-end"};
        options.program = std::filesystem::path(e2e::ProgramPath()).parent_path() / "pipe_feeder.exe";
        if (const char* option = handover[static_cast<int>(wiring) - static_cast<int>(ParentPipes)]) {
            options.args.push_back(option);
        }
        options.args.push_back(OnDriveZ(e2e::ProgramPath()));
        wiring = Files;
    }
    int sharedFd = -1, goneFd = -1;
    switch (wiring) {
        case Pipes:
        case ParentPipes:
            break;
        case Files:
            options.in = inFile;
            options.out = outFile;
            options.err = errFile;
            break;
        case PipeToFile:
            options.out = outFile;
            options.err = errFile;
            break;
        case FileToPipe:
            options.in = inFile;
            options.err = errFile;
            break;
        case Merged:
            sharedFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            options.in = inFile;
            options.out = options.err = Stream::UseFd(sharedFd);
            break;
        case NullOutput:
            options.in = inFile;
            options.out = Stream::OpenPath("/dev/null", O_WRONLY);
            options.err = errFile;
            break;
        case ReaderGone: {
            int ends[2];
            if (pipe2(ends, O_CLOEXEC) == 0) {
                close(ends[0]);
                goneFd = ends[1];
            }
            options.out = Stream::UseFd(goneFd);
            break;
        }
        case NoOutput:
        case EventOutput:
            options.out = Stream::MakeClosed();
            break;
        case WriteEndIn:
            options.in = Stream::OpenPath(in, O_WRONLY | O_APPEND);
            break;
    }
    Ran run;
    run.outcome = e2e::RunProgram(options, c.input);
    run.out = options.out.kind == Stream::Kind::Pipe ? run.outcome.out : e2e::ReadFile(out);
    run.err = options.err.kind == Stream::Kind::Pipe ? run.outcome.err : e2e::ReadFile(err);
    if (sharedFd >= 0) close(sharedFd);
    if (goneFd >= 0) close(goneFd);
    return run;
}

class Dialogue : public ::testing::TestWithParam<WiredCase> {};

TEST_P(Dialogue, EndsAsTheRowSays) {
    const DialogueCase& c = GetParam().c;
    const Wiring wiring = GetParam().wiring;
    SCOPED_TRACE("input \"" + Escape(c.input) + "\", wiring " + NameOf(wiring));
    Ran run = RunWired(c, wiring);
    // Under Node a closed output is /dev/null: the run ends as on that device.
    const bool closedIsNull = e2e::TheTarget().web && (wiring == NoOutput || wiring == EventOutput);
    const bool clean = c.cls == nullptr || closedIsNull;
    EXPECT_TRUE(EndedWith(run.outcome, clean ? 0 : 1));
    const bool outputSeen = wiring != NullOutput && wiring != ReaderGone && wiring != NoOutput && wiring != EventOutput;
    const char* message = e2e::TheTarget().windows && c.windowsMessage != nullptr ? c.windowsMessage : c.message;
    if (wiring == Merged) {
        // One file: the dialogue's output, then the report after it on the
        // line of the last prompt.
        ASSERT_GE(run.out.size(), c.out.size()) << Escape(run.out);
        EXPECT_EQ(Escape(run.out.substr(0, c.out.size())), Escape(c.out));
        run.err = run.out.substr(c.out.size());
    } else if (outputSeen) {
        EXPECT_EQ(Escape(run.out), Escape(c.out));
    }
    if (clean) {
        EXPECT_EQ(Escape(run.err), "");
    } else {
        EXPECT_TRUE(IsReport(run.err, c.cls, e2e::ModuleName(), std::string_view(message)));
    }
}

std::string NameRow(const ::testing::TestParamInfo<WiredCase>& row) {
    return std::string(row.param.c.name) + "_" + NameOf(row.param.wiring);
}

INSTANTIATE_TEST_SUITE_P(Core, Dialogue, ::testing::ValuesIn(WiredCases(CoreCases())), NameRow);
INSTANTIATE_TEST_SUITE_P(More, Dialogue, ::testing::ValuesIn(WiredCases(MoreCases())), NameRow);

}  // namespace
