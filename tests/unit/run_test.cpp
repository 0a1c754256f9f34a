// Start-up and the end of the run: what each step of them sets up or undoes
// shows in the run that follows it.
#include <gtest/gtest.h>

#include <cstdint>

#include "console_fixture.h"
#include "failure/floating_point.h"
#include "platform/compiler.h"

#if VEKTOR_X86
#include "number/x87.h"
#endif

namespace vektor::testing {
namespace {

class RunTest : public ConsoleTest {};

#if VEKTOR_X86
// The control word as loaded; bit 6, which the unit keeps set, left out.
std::uint16_t ControlWord() {
    std::uint16_t control;
    asm volatile("fnstcw %0" : "=m"(control));
    return static_cast<std::uint16_t>(control & 0xFFBF);
}

// A control word other than the run's: 53-bit significand, all masked, as
// another runtime may leave it.
constexpr std::uint16_t kOtherControl = 0x027F;
std::uint16_t controlInDialogue = 0;
#endif

// The run's control word is loaded whatever word was loaded before: by
// InitFloatingPoint itself, and by start-up before the dialogue.
TEST_F(RunTest, FloatingPointControlWordIsTheRunsWhateverCameBefore) {
#if VEKTOR_X86
    const std::uint16_t before = ControlWord();
    x87::ResetWithControlWord(kOtherControl);
    failure::InitFloatingPoint();
    EXPECT_EQ(ControlWord(), failure::kRunFpuControl);

    x87::ResetWithControlWord(kOtherControl);
    fake().input = "\n";
    EXPECT_EQ(RunToExit(+[] { controlInDialogue = ControlWord(); }), 0);
    EXPECT_EQ(controlInDialogue, failure::kRunFpuControl);
    // A failure is reported under the run's word, whatever word the code
    // that raised it had loaded.
    fake().input = "abc\n";
    EXPECT_EQ(RunToExit(+[] {
                  x87::ResetWithControlWord(kOtherControl);
                  console::ReadInteger();
                  console::CheckIo();
              }),
              1);
    EXPECT_EQ(ControlWord(), failure::kRunFpuControl);
    x87::ResetWithControlWord(before);
#if VEKTOR_X86_SSE
    // SSE arithmetic as well: every exception masked, round to nearest, in
    // place of rounding toward zero.
    const std::uint32_t roundTowardZero = 0x7F80;
    x87::LoadSseControl(roundTowardZero);
    failure::InitFloatingPoint();
    std::uint32_t sse;
    asm volatile("stmxcsr %0" : "=m"(sse));
    EXPECT_EQ(sse & 0xFFC0, 0x1F80u);  // the exception flags below bit 6 left out
#endif
#else
    GTEST_SKIP() << "no x87 unit on this machine: the software type needs no control word";
#endif
}

std::int32_t readInDialogue = 0;

// Start-up closes both streams: bytes that an earlier use left buffered in
// either are gone before the dialogue reads or writes.
TEST_F(RunTest, StartUpClosesStaleStreams) {
    fake().outputType = platform::FileType::Other;  // the text waits in the buffer
    fake().input = "7 8\n";
    EXPECT_EQ(console::ReadInteger(), 7);
    console::WriteText(u"stale");
    ASSERT_EQ(fake().Output(), "");

    fake().input = "2\n";
    EXPECT_EQ(RunToExit(+[] {
                  readInDialogue = console::ReadInteger();
                  console::WriteText(u"x");
              }),
              0);
    EXPECT_EQ(readInDialogue, 2);
    EXPECT_EQ(fake().Output(), "x");
}

// CloseRun writes out what ConsoleOut still holds and closes both streams,
// so a later use opens them again, and takes the failure layer down: a check
// after it ends the process with status 1 rather than raising.
TEST_F(RunTest, CloseRunWritesOutClosesAndTakesTheFailureLayerDown) {
    fake().outputType = platform::FileType::Other;
    fake().input = "1\n";
    EXPECT_EQ(failure::RunProgram(+[] {}), 0);
    console::WriteText(u"late");
    EXPECT_EQ(console::ReadInteger(), 1);
    const int inputHandleRequests = fake().inputHandleRequests;
    const int outputHandleRequests = fake().outputHandleRequests;
    failure::CloseRun();
    EXPECT_EQ(fake().Output(), "late");
    EXPECT_FALSE(console::ConsoleIn.open);
    EXPECT_FALSE(console::ConsoleOut.open);
    const int status = RunUntilExit([] {
        console::IoError = 5;
        console::CheckIo();
    });
    failure::SetUpFailureLayer();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(fake().Error(), "");
    // Both streams open again at their next use.
    fake().input = "3\n";
    EXPECT_EQ(console::ReadInteger(), 3);
    console::WriteText(u"again");
    console::FlushConsoleOut();
    EXPECT_EQ(fake().inputHandleRequests, inputHandleRequests + 1);
    EXPECT_EQ(fake().outputHandleRequests, outputHandleRequests + 1);
}

// EndRun runs the exit sequence before the end of the process: what is
// still buffered goes out first.
TEST_F(RunTest, EndRunWritesOutBeforeTheExit) {
    fake().outputType = platform::FileType::Other;
    console::WriteText(u"buffered");
    const int status = RunUntilExit([] { failure::EndRun(0); });
    failure::SetUpFailureLayer();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fake().Output(), "buffered");
    EXPECT_FALSE(console::ConsoleOut.open);
}

}  // namespace
}  // namespace vektor::testing
