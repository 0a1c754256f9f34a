/* The floor of a whole run: a static program that starts, reads its whole
 * standard input in 128-byte requests and writes N bytes to standard output
 * in 128-byte requests, and ends.  Nothing is converted or sorted.
 *
 *     floor N < input > output
 *
 * N defaults to 2330, the size of vektor's output for a size-100 input whose
 * values all list in 8 columns.  bench/whole_process.sh builds it as the
 * vektor it is compared with was built: plain (gcc -static -O2) or hardened
 * (a static PIE with the flags of cmake/hardening.cmake).
 */
#include <unistd.h>

static char buffer[128];

int main(int argc, char** argv) {
    long count = 2330;
    if (argc > 1) {
        count = 0;
        for (const char* p = argv[1]; *p >= '0' && *p <= '9'; ++p) count = count * 10 + (*p - '0');
    }
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    for (unsigned i = 0; i < sizeof buffer; ++i) buffer[i] = ' ';
    while (count > 0) {
        long piece = count < (long)sizeof buffer ? count : (long)sizeof buffer;
        if (write(1, buffer, (size_t)piece) < 0) return 1;
        count -= piece;
    }
    _exit(0);
}
