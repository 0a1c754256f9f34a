// The floor of a whole run: a program that starts, reads its whole standard
// input in 128-byte requests, writes N bytes to standard output in 128-byte
// requests, and ends.  Nothing is converted or sorted.
//
//     floor N < input > output
//
// bench/CMakeLists.txt builds it as vektor is built (plain static, or a
// hardened static PIE), so that the two start and end alike.
#include <unistd.h>

#include <cstddef>

namespace {
char buffer[128];
}

int main(int argc, char** argv) {
    long count = 0;
    for (const char* p = argc > 1 ? argv[1] : ""; *p >= '0' && *p <= '9'; ++p) count = count * 10 + (*p - '0');
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    for (char& byte : buffer) byte = ' ';
    while (count > 0) {
        long piece = count < static_cast<long>(sizeof buffer) ? count : static_cast<long>(sizeof buffer);
        if (write(1, buffer, static_cast<std::size_t>(piece)) < 0) return 1;
        count -= piece;
    }
    _exit(0);
}
