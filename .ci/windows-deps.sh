#!/usr/bin/env bash
# Installs what the Windows build's tests (tests/windows, ctest -L windows)
# need and a fresh Debian machine may lack (needs_windows in tools/lib.sh):
#   the compiler of each Windows build of tools/machines.txt
#   wine, wine64           Wine with its 64-bit loader, to run the 64-bit
#                          vektor.exe natively
#   wine32:i386            Wine's 32-bit loader, to run the 32-bit vektor.exe
#   wine32-preloader:i386  reserves Wine's address space before the loader
#                          runs; without it every start under an emulated
#                          loader (below) takes minutes instead of a second
# Only missing packages are installed, and apt-get update runs only when
# something is missing.
#
# A kernel built or booted without 32-bit support (ia32_emulation=off) cannot
# start Wine's 32-bit loader at all ("Exec format error").  There the i386
# programs are handed to qemu-user (package qemu-user-static) through
# binfmt_misc, and the wineserver is the 64-bit one (package wine64).  When
# that cannot be set up either, the tests report themselves as skipped with
# the reason.
#
# Needs root (CI runs as root).
set -euo pipefail

script_name=windows-deps
. "$(dirname "$0")/../tools/lib.sh"

if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
fi
mapfile -t packages < <(needs_windows)
install_missing windows-deps "${packages[@]}"

# Can this kernel start a 32-bit program?  wineserver32 is one that ends at
# once.
runs_i386() {
    /usr/lib/wine/wineserver32 --version >/dev/null 2>&1
}
binfmt=/proc/sys/fs/binfmt_misc

if [ ! -e $binfmt/qemu-i386 ] && runs_i386; then
    echo "windows-deps: ready; 32-bit programs run natively"
    exit 0
fi
if [ "$(uname -m)" != x86_64 ]; then
    echo "windows-deps: this $(uname -m) machine cannot run 32-bit x86 programs; the Windows tests will be skipped"
    exit 0
fi

echo "windows-deps: 32-bit programs do not run natively here; handing them to qemu-user"
# The 64-bit wineserver (package wine64) runs natively; the 32-bit one
# cannot talk to its programs under qemu-user.
install_missing windows-deps qemu-user-static
if [ ! -e $binfmt/register ]; then
    mount -t binfmt_misc binfmt_misc $binfmt || true
fi
if [ -e $binfmt/register ] && [ ! -e $binfmt/qemu-i386 ]; then
    # ELF, 32-bit, little-endian, executable or shared object, machine i386.
    # F: the interpreter is opened now, so it is found from any root.
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' \
        >$binfmt/register || true
fi
if runs_i386; then
    echo "windows-deps: ready; 32-bit programs run under qemu-i386-static"
else
    echo "windows-deps: 32-bit programs cannot run here, not even under qemu-user; the Windows tests will be skipped"
fi
