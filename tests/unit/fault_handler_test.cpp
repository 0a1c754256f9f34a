// Processor faults that reach the top are reported like the program's own
// failures.
#include <gtest/gtest.h>

#include <csetjmp>
#include <string>

#include "console/console_out.h"
#include "console_fixture.h"
#include "failure/run.h"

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
// stand-in's exit jumps back here and gives the status.  The handler has
// closed its catch blocks before the exit sequence, and the frames the jump
// leaves hold nothing to destroy.
std::jmp_buf faultExit;

int RunToFaultExit(void (*dialogue)()) {
    Fake().exitJump = &faultExit;
    if (setjmp(faultExit) == 0) {
        failure::RunProgram(dialogue);
        ADD_FAILURE() << "the run went on after the fault";
    }
    Fake().exitJump = nullptr;
    failure::SetUpFailureLayer();
    return Fake().exitStatus;
}

TEST_F(FaultTest, FaultsBecomeTheirFailures) {
    struct Case {
        std::uint32_t code;
        const char* report;  // after the first line's "Exception "
    };
    const Case cases[] = {
        {0xC0000091, "EOverflow|Floating point overflow."},
        {0xC0000090, "EInvalidOp|Invalid floating point operation."},
        {0xC000008E, "EZeroDivide|Floating point division by zero."},
        {0xC0000005, "EExternal|External exception C0000005."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        SetUp();
        fake().outputType = platform::FileType::Other;  // the prompt waits in the buffer
        faultCode = c.code;
        EXPECT_EQ(RunToFaultExit(WriteThenFault), 1);
        EXPECT_EQ(fake().Output(), "A[1]:=");  // written out before the report
        std::string report = fake().Error();
        std::string expected(c.report);
        std::string cls = expected.substr(0, expected.find('|'));
        std::string message = expected.substr(expected.find('|') + 1);
        EXPECT_EQ(report.rfind("Exception " + cls + " in module vektor at ", 0), 0u) << report;
        EXPECT_NE(report.find(".\r\n" + message + "\r\n\r\n"), std::string::npos) << report;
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
