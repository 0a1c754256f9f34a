// The module name of a Windows executable started from a folder whose path
// is longer than the 260 characters of the system's classic limit: the
// report names the bare file name, as from any other folder.  Run by the
// Windows builds alone (tests/windows/CMakeLists.txt).
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "harness.h"

namespace {

namespace fs = std::filesystem;

// Folders of 60, 60, 60 and 100 letters below a temporary folder: with the
// drive Z:, which stands for the root under Wine, more than 300 characters
// in all.
TEST(WindowsModuleName, IsTheFileNameFromAFolderOverThreeHundredCharactersDeep) {
    e2e::TempDir dir;
    std::string deep = dir.path;
    for (auto [letter, count] : {std::pair{'c', 60}, {'d', 60}, {'e', 60}, {'g', 100}}) {
        deep += "/" + std::string(static_cast<std::size_t>(count), letter);
    }
    fs::create_directories(deep);
    const std::string name = fs::path(e2e::ProgramPath()).filename().string();
    const std::string copy = deep + "/" + name;
    fs::copy_file(e2e::ProgramPath(), copy);
    fs::permissions(copy, fs::perms::owner_all);
    ASSERT_GE(("Z:" + copy).size(), 300u);

    e2e::Options options;
    options.program = copy;
    options.cwd = dir.path;  // Wine takes no current folder that deep
    e2e::Outcome outcome = e2e::RunProgram(options, "abc\n");
    EXPECT_TRUE(e2e::EndedWith(outcome, 1)) << e2e::Describe(outcome);
    EXPECT_TRUE(e2e::IsReport(outcome.err, "EInOutError", name, "Invalid numeric input")) << e2e::Escape(outcome.err);
}

}  // namespace
