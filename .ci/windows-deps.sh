#!/usr/bin/env bash
# Installs what the Windows build's tests (ctest -L windows) need and a
# fresh Debian machine may lack (needs_windows in tools/lib.sh; Wine's i386
# parts need dpkg's i386 architecture; wine32-preloader reserves Wine's
# address space first, without which every start under an emulated loader
# takes minutes).  A kernel without 32-bit support (ia32_emulation=off)
# cannot start Wine's 32-bit loader ("Exec format error"): there the i386
# programs are handed to qemu-user through binfmt_misc, with the 64-bit
# wineserver, and where even that fails the tests skip, saying why.
# Needs root (CI runs as root).
set -euo pipefail

script_name=windows-deps
. "$(dirname "$0")/../tools/lib.sh"

if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
fi
mapfile -t packages < <(needs_windows)
install_missing windows-deps "${packages[@]}"

# Whether this kernel starts a 32-bit program (one that ends at once).
runs_i386() { /usr/lib/wine/wineserver32 --version >/dev/null 2>&1; }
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
