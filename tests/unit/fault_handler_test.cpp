// Failures that are not the program's own but reach the top all the same, a
// processor fault or exhausted memory, are reported like the program's own.
#include <gtest/gtest.h>

#include <csignal>
#include <new>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>

#include "console/console_out.h"
#include "console/raise.h"
#include "console_fixture.h"
#include "failure/failures.h"
#include "failure/floating_point.h"
#include "failure/run.h"
#include "number/overflow.h"
#include "platform/compiler.h"
#include "report_check.h"

#if VEKTOR_X86
#include "number/x87.h"
#endif

namespace vektor::testing {
namespace {

using FaultTest = ConsoleTest;

// A dialogue that writes a prompt and then meets a fault of this code.
std::uint32_t faultCode = 0;

void WriteThenFault() {
    console::WriteText(u"A[1]:=");
    console::EndStatement();
    console::CheckIo();
    ASSERT_NE(Fake().faultHandler, nullptr);
    Fake().faultHandler(faultCode, reinterpret_cast<const void*>(&WriteThenFault));
}

// A fault ends the process where it is caught, inside the dialogue: the
// stand-in's exit leaves the run there and gives the status.  The handler
// has closed its catch blocks before the exit sequence, and the frames the
// exit leaves hold nothing to destroy.
void (*faultingDialogue)() = nullptr;

int RunToFaultExit(void (*dialogue)()) {
    faultingDialogue = dialogue;
    int status = RunUntilExit([] { failure::RunProgram(faultingDialogue); });
    if (status < 0) ADD_FAILURE() << "the run went on after the fault";
    failure::SetUpFailureLayer();
    return status;
}

TEST_F(FaultTest, FaultsBecomeTheirFailures) {
    struct Case {
        std::uint32_t code;
        const char* cls;
        const char* message;
    };
    const Case cases[] = {
        {0xC0000091, "EOverflow", "Floating point overflow"},
        {0xC0000090, "EInvalidOp", "Invalid floating point operation"},
        {0xC000008E, "EZeroDivide", "Floating point division by zero"},
        {0xC0000005, "EExternal", "External exception C0000005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        SetUp();
        fake().outputType = platform::FileType::Other;  // the prompt waits in the buffer
        faultCode = c.code;
        EXPECT_EQ(RunToFaultExit(WriteThenFault), 1);
        EXPECT_EQ(fake().Output(), "A[1]:=");  // written out before the report
        EXPECT_TRUE(IsReport(fake().Error(), c.cls, "vektor", c.message));
    }
}

#if VEKTOR_X86
// A processor fault is reported under the run's control word, whatever word
// the faulting code had loaded: the report ends the run without passing
// through the handler of raised failures, which loads it too.
TEST_F(FaultTest, FaultIsReportedUnderTheRunsControlWord) {
    faultCode = 0xC0000091;
    EXPECT_EQ(RunToFaultExit(+[] {
                  x87::ResetWithControlWord(0x027F);
                  WriteThenFault();
              }),
              1);
    std::uint16_t control;
    asm volatile("fnstcw %0" : "=m"(control));
    EXPECT_EQ(control & 0xFFBF, failure::kRunFpuControl);  // bit 6 always reads as set
    failure::InitFloatingPoint();
}
#endif

// A fault whose report cannot write out the console output: the write error
// is reported in its place.
TEST_F(FaultTest, FaultWhoseOutputCannotBeWrittenReportsTheWriteError) {
    fake().outputType = platform::FileType::Other;  // the prompt waits in the buffer
    fake().writeErrors = {5};
    faultCode = 0xC0000091;
    EXPECT_EQ(RunToFaultExit(WriteThenFault), 1);
    EXPECT_EQ(fake().Output(), "");
    EXPECT_TRUE(IsReport(fake().Error(), "EInOutError", "vektor", "File access denied"));
}

// Without the failure layer, a failure of the console layer ends the process
// with status 1 and no report.
TEST_F(FaultTest, ConsoleFailureWithoutTheFailureLayerEndsTheProcess) {
    failure::TearDownFailureLayer();
    int status =
        RunUntilExit([] { console::RaiseError(console::ErrorKind::InOutError, 5, console::kNoMessage, nullptr); });
    failure::SetUpFailureLayer();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(fake().Error(), "");
}

// The number core makes no system call: an overflow with no procedure
// registered stops the process with the processor's trap, which ends it by
// the signal of a faulting instruction (SIGILL, SIGTRAP, or SIGFPE on
// PA-RISC), not by a call through a null procedure (SIGSEGV) nor by the
// stand-in platform's exit, which aborts (SIGABRT).  The child turns off
// core files, which a trap may otherwise leave.
#ifdef GTEST_HAS_DEATH_TEST
void OverflowWithoutAProcedure() {
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    failure::TearDownFailureLayer();
    number::RaiseOverflow();
}

bool KilledByATrap(int status) {
    if (!WIFSIGNALED(status)) return false;
    const int signal = WTERMSIG(status);
    return signal == SIGILL || signal == SIGTRAP || signal == SIGFPE;
}

TEST(FaultDeathTest, NumberCoreWithoutAProcedureTraps) {
    EXPECT_EXIT(OverflowWithoutAProcedure(), KilledByATrap, "");
}

// A registered procedure that returns breaks its contract; the core stops
// with its trap all the same rather than go on past the overflow.
void OverflowThroughAProcedureThatReturns() {
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    number::SetOverflowProc([](const void*) {});
    number::RaiseOverflow();
}

TEST(FaultDeathTest, ProcedureThatReturnsTraps) {
    EXPECT_EXIT(OverflowThroughAProcedureThatReturns(), KilledByATrap, "");
}
#else
TEST(FaultDeathTest, NumberCoreWithoutAProcedureTraps) {
    GTEST_SKIP() << "GoogleTest has no death tests here (WebAssembly starts no process)";
}

TEST(FaultDeathTest, ProcedureThatReturnsTraps) {
    GTEST_SKIP() << "GoogleTest has no death tests here (WebAssembly starts no process)";
}
#endif

// Memory exhaustion that reaches the top is reported with the failure made
// for it at start-up, after what the console output still buffers; an
// exception of no class the program knows, as a plain Exception without a
// message.
void WriteThenRunOutOfMemory() {
    console::WriteText(u"A[1]:=");
    console::EndStatement();
    console::CheckIo();
    throw std::bad_alloc();
}

void WriteThenAskForTooLongAnArray() {
    console::WriteText(u"A[1]:=");
    console::EndStatement();
    console::CheckIo();
    throw std::bad_array_new_length();
}

void WriteThenThrowSomethingElse() {
    console::WriteText(u"A[1]:=");
    console::EndStatement();
    console::CheckIo();
    throw 42;
}

TEST_F(FaultTest, MemoryExhaustionIsOutOfMemory) {
    struct Case {
        const char* name;
        void (*dialogue)();
        const char* cls;
        const char* message;
    };
    const Case cases[] = {
        {"bad_alloc", WriteThenRunOutOfMemory, "EOutOfMemory", "Out of memory"},
        {"bad_array_new_length", WriteThenAskForTooLongAnArray, "EOutOfMemory", "Out of memory"},
        {"an int", WriteThenThrowSomethingElse, "Exception", ""},
    };
    // An index the jump cannot clobber: the loop's own iterators live in
    // registers that longjmp may restore to older values.
    for (volatile std::size_t i = 0; i < std::size(cases);) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        SetUp();
        fake().outputType = platform::FileType::Other;  // the prompt waits in the buffer
        EXPECT_EQ(RunToExit(c.dialogue), 1);
        EXPECT_EQ(fake().Output(), "A[1]:=");
        EXPECT_TRUE(IsReport(fake().Error(), c.cls, "vektor", c.message));
        i = i + 1;
    }
}

// The handler is taken down with the rest of start-up at the end of the run.
TEST_F(FaultTest, HandlerLivesForTheRun) {
    fake().input = "0\n\n";
    EXPECT_EQ(RunToExit(+[] {}), 0);
    EXPECT_EQ(fake().faultHandler, nullptr);
}

}  // namespace
}  // namespace vektor::testing
