#!/usr/bin/env bash
# Installs what the package tests (tests/package, ctest -L package) need and
# a fresh Debian machine may lack:
#   lintian      the package.lintian test (skipped without it)
#   groff-base   groff, for package.manpage
#   man-db       man, for man --warnings and man -w in the tests
#   dpkg-dev     dpkg-shlibdeps, with which CPack computes Depends
#   file         CPack's DEB generator finds the ELF files to hand to
#                dpkg-shlibdeps with it
#   binutils     strip (CPACK_STRIP_FILES) and readelf
#   gzip         the compressed man page and changelog
# Only missing packages are installed, and apt-get update runs only when
# something is missing.  Needs root (CI runs as root).
set -euo pipefail

packages=(lintian groff-base man-db dpkg-dev file binutils gzip)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "package-deps: all present (${packages[*]})"
    exit 0
fi

echo "package-deps: installing ${missing[*]}"
apt=()
[ "$(id -u)" -eq 0 ] || apt=(sudo)
apt+=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300)
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" </dev/null
