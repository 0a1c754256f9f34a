// A fuzz target's inputs replayed without libFuzzer: every build, natively
// or under an emulator, runs the target's own checks on its corpus and its
// regression reproducers.  Linked with one target's source, which defines
// LLVMFuzzerTestOneInput (and LLVMFuzzerInitialize where it needs a
// start-up).
//
//   fuzz_replay_<target> PATH...
//
// Without a PATH (a new target with no corpus yet) it skips, saying so.
//
// Each PATH is a file or a directory, whose files are taken in name order.
// Each file's bytes are handed over once, as libFuzzer hands over an input:
// in a buffer of exactly their size.  A broken check aborts the process and
// the file that broke it is named.  At the end the number of inputs is
// printed; a path that does not exist or holds no file fails the run, so
// that a corpus that has gone missing is not taken for a clean one.
//
// Built with VEKTOR_REPLAY_SKIP defined (to the reason), the driver replays
// nothing and ends with the status that ctest counts as skipped: a target
// whose checks need what this machine lacks.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

// The status that ctest counts as a skipped test (SKIP_RETURN_CODE).
constexpr int kSkipped = 77;

#if defined(VEKTOR_REPLAY_SKIP)

int main() {
    std::printf("skipped: %s\n", VEKTOR_REPLAY_SKIP);
    return kSkipped;
}

#else

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

// The file being replayed, for the abort handler: a fixed buffer, as the
// handler may only write what is already there.
char current[4096];

void NameInputOnAbort(int signal) {
    constexpr char kHead[] = "\nfuzz replay: the input that failed: ";
    ssize_t ignored = write(2, kHead, sizeof kHead - 1);
    ignored = write(2, current, std::strlen(current));
    ignored = write(2, "\n", 1);
    static_cast<void>(ignored);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

bool ReadFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf(
            "skipped: no inputs yet (no folder of this target under fuzz/corpus, fuzz/minimised or "
            "fuzz/regressions)\n");
        return kSkipped;
    }
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path path = argv[i];
        std::error_code error;
        if (fs::is_directory(path, error)) {
            std::vector<fs::path> found;
            for (const fs::directory_entry& entry : fs::directory_iterator(path, error))
                if (entry.is_regular_file()) found.push_back(entry.path());
            if (error || found.empty()) {
                std::fprintf(stderr, "fuzz replay: %s holds no input\n", argv[i]);
                return 1;
            }
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else if (fs::is_regular_file(path, error)) {
            files.push_back(path);
        } else {
            std::fprintf(stderr, "fuzz replay: %s is neither a file nor a directory\n", argv[i]);
            return 1;
        }
    }

    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    std::signal(SIGABRT, NameInputOnAbort);
    std::signal(SIGSEGV, NameInputOnAbort);

    std::vector<std::uint8_t> bytes;
    for (const fs::path& file : files) {
        const std::string name = file.string();
        std::snprintf(current, sizeof current, "%s", name.c_str());
        if (!ReadFile(file, bytes)) {
            std::fprintf(stderr, "fuzz replay: cannot read %s\n", name.c_str());
            return 1;
        }
        // A buffer of exactly the input's size, so that a read beyond it is
        // one beyond the allocation for AddressSanitizer.
        const std::size_t size = bytes.size();
        auto input = std::make_unique<std::uint8_t[]>(size == 0 ? 1 : size);
        if (size != 0) std::memcpy(input.get(), bytes.data(), size);
        LLVMFuzzerTestOneInput(input.get(), size);
    }
    std::printf("fuzz replay: %zu inputs, every check held\n", files.size());
    return 0;
}

#endif
