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
# Only missing packages are installed.  Needs root (CI runs as root).
set -euo pipefail

packages=(lintian groff-base man-db dpkg-dev file binutils gzip)
. "$(dirname "$0")/apt.sh"
install_missing package-deps "${packages[@]}"
