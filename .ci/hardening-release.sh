#!/usr/bin/env bash
# The hardening of the Linux release executables, for the release check:
#
#   .ci/hardening-release.sh RELEASE_DIR WORK_DIR
#
# For each vektor_*_<arch>.deb in RELEASE_DIR:
#   1. its /usr/bin/vektor, as packaged (stripped), is read by
#      .ci/hardening.sh: static PIE, RELRO, BIND_NOW;
#   2. the same sources are built again as tools/release builds that package
#      (preset, build type, flags), into WORK_DIR/<arch>; stripped, the
#      executable must be the packaged one byte for byte, and before
#      stripping .ci/hardening.sh reads it whole: canary, fortified calls
#      and, on x86, the CET markers as well.
# Fails when a package's executable lacks any of it.
#
# Not set -e: every package is read and every lack is named before the
# script fails.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
script_name=hardening-release
. tools/lib.sh

if (($# != 2)); then
    echo "usage: .ci/hardening-release.sh RELEASE_DIR WORK_DIR" >&2
    exit 2
fi
release=$1 work=$2
mkdir -p "$work"

# tools/release builds from an archive of the commit, with its work folder
# mapped away in the file names: the same here, so the bytes can match.
source=$work/vektor
rm -rf "$source" && mkdir -p "$source"
git archive --format=tar HEAD | tar -x -C "$source"
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)

found=0
for deb in "$release"/vektor_*.deb; do
    [[ -f $deb ]] || continue
    found=1
    arch=$(dpkg-deb -f "$deb" Architecture)
    echo "== $(basename "$deb")"
    packaged=$work/$arch-package
    rm -rf "$packaged"
    if ! dpkg-deb -x "$deb" "$packaged"; then
        problem "$arch: $(basename "$deb") does not unpack"
        continue
    fi
    row=$(machine_field preset,triple,runner system=linux debian="$arch")
    if [[ -z $row ]]; then
        problem "$arch: no line in tools/machines.txt to build it again"
        continue
    fi
    read -r machine triple runner <<<"$row"
    bash .ci/hardening.sh --stripped-ok --preset "$machine" "$packaged/usr/bin/vektor" || problem "$arch: the packaged vektor"

    # tools/release builds this machine's own package with the preset
    # release, every other with the machine's preset.
    preset=$machine strip=$triple-strip
    [[ $runner != native ]] || preset=release strip=strip
    build=$work/$arch
    log=$work/$arch.log
    if ! cmake -S "$source" --preset "$preset" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEKTOR_WERROR=OFF \
        -DBUILD_TESTING=OFF "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$work=." >"$log" 2>&1 ||
        ! cmake --build "$build" --target vektor -j"${JOBS:-2}" >>"$log" 2>&1; then
        tail -n 30 "$log"
        problem "$arch: the build again failed (log $log)"
        continue
    fi
    "$strip" -o "$build/vektor.stripped" "$build/vektor"
    if cmp -s "$build/vektor.stripped" "$packaged/usr/bin/vektor"; then
        echo "  built again, stripped: the packaged executable byte for byte; read before stripping:"
    else
        problem "$arch: built again and stripped, vektor differs from the packaged one"
    fi
    bash .ci/hardening.sh --preset "$machine" "$build/vektor" || problem "$arch: vektor before stripping"
done
((found)) || problem "no Linux package in $release"
problems_end
