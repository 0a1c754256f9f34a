#!/usr/bin/env bash
# Installs what the package tests (tests/package, ctest -L package) need and
# a fresh Debian machine may lack: needs_package in tools/lib.sh, which says
# what each package is for.  Only missing packages are installed.  Needs root
# (CI runs as root).
set -euo pipefail
script_name=package-deps
. "$(dirname "$0")/../tools/lib.sh"
install_missing "$script_name" "${needs_package[@]}"
