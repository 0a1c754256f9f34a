#!/usr/bin/env bash
# Install, package and manual page checks for vektor: package_test.sh MODE
# ARGUMENTS..., one mode a test (tests/package/CMakeLists.txt gives each its
# arguments).  Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
# Not set -e, nor pipefail: the checks run commands whose failure is what
# they expect and read their status, and pipe whole outputs into grep -q,
# which stops reading at its first match.
set -u
script_name=package-test
. "$(dirname "$0")/../../tools/lib.sh"

note() { echo "-- $*"; }
# fresh DIR [DIR...]: the first folder emptied, each made anew.
fresh() { { rm -rf "$1" && mkdir -p "$@"; } || fail "cannot make $*"; }
# run_transcript BINARY SCRATCH: the size-3 transcript, byte for byte (lib.sh).
run_transcript() {
    [ -x "$1" ] || fail "$1 is missing or not executable"
    transcript "$2" "$1" || fail "$1 does not run the size-3 transcript (above)"
}

# check_manpage_gz FILE: a gzip file holding the vektor(1) page.
check_manpage_gz() {
    local page=$1
    [ -f "$page" ] || fail "manual page $page is missing"
    gzip -t "$page" 2>/dev/null || fail "$page is not a valid gzip file"
    gzip -dc "$page" | grep -q '^\.TH VEKTOR 1 ' || fail "$page does not hold the vektor(1) page"
    note "manual page at $page"
}

# check_docs DOCDIR BUILD_DIR: DOCDIR holds the copyright file and the
# source's README.md and CHANGELOG.md, each compressed with gzip -9n (no
# name, no time), the changelog as changelog.gz.
check_docs() {
    local doc=$1 source name file
    source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$2/CMakeCache.txt")
    [ -f "$doc/copyright" ] || fail "$doc/copyright is missing"
    for name in README.md:README.md.gz CHANGELOG.md:changelog.gz; do
        file=$doc/${name#*:}
        [ -f "$file" ] || fail "$file is missing"
        gzip -dc "$file" | cmp -s - "$source/${name%%:*}" || fail "$file is not the source's ${name%%:*}"
        # Bytes 4 to 7 of a gzip file are its time stamp; no name is stored.
        [ "$(od -An -tx1 -j3 -N5 "$file" | tr -d ' ')" = 0000000000 ] ||
            fail "$file carries a name or a time stamp (not made with gzip -n)"
    done
    note "$doc: copyright, README.md.gz and changelog.gz"
}

# find_deb WORK_DIR: the one .deb that cpack left in WORK_DIR/out.
find_deb() {
    local debs
    debs=$(find "$1/out" -maxdepth 1 -name 'vektor_*.deb' 2>/dev/null)
    [ -n "$debs" ] || return 1
    [ "$(printf '%s\n' "$debs" | wc -l)" -eq 1 ] || fail "more than one package in $1/out: $debs"
    printf '%s\n' "$debs"
}

# install_into BUILD PREFIX CMAKE [CONFIG]: cmake --install of BUILD into
# PREFIX, whose bin/vektor runs the transcript and whose manual page is in
# place.
install_into() {
    "$3" --install "$1" --prefix "$2" ${4:+--config "$4"} || fail "cmake --install failed"
    run_transcript "$2/bin/vektor" "$2.run"
    check_manpage_gz "$2/share/man/man1/vektor.1.gz"
}

# package_deb BUILD WORK CPACK: cpack -G DEB of BUILD into WORK/out, the
# package (deb) unpacked into WORK/root, whose vektor runs the transcript.
package_deb() {
    (cd "$1" && "$3" -G DEB -B "$2/out" --config "$1/CPackConfig.cmake") || fail "cpack -G DEB failed"
    deb=$(find_deb "$2") || fail "cpack made no vektor_*.deb in $2/out"
    note "package: $deb"
    dpkg -x "$deb" "$2/root" || fail "dpkg -x failed"
    run_transcript "$2/root/usr/bin/vektor" "$2"
}

mode=${1:-}
case $mode in
install)
    build=$2 work=$3 cmake=$4 config=${5:-}
    fresh "$work"
    prefix=$work/prefix
    install_into "$build" "$prefix" "$cmake" "$config"
    check_docs "$prefix/share/doc/vektor" "$build"
    # No uncompressed page; the Debian changelog and lintian overrides are the package's alone.
    for extra in share/man/man1/vektor.1 share/doc/vektor/changelog.Debian.gz share/lintian; do
        [ ! -e "$prefix/$extra" ] || fail "a plain install carries $extra"
    done
    if command -v man >/dev/null; then
        MANPATH=$prefix/share/man man -w vektor >/dev/null 2>&1 || fail "man does not find vektor(1) under $prefix/share/man"
        note "man -w finds vektor(1) under the prefix"
    fi
    # The install manifest names every file put in place: removing them
    # leaves no file under the prefix.
    manifest=$build/install_manifest.txt
    [ -s "$manifest" ] || fail "cmake --install wrote no $manifest"
    xargs -d '\n' rm -f -- <"$manifest" || fail "cannot remove the files of $manifest"
    left=$(find "$prefix" -type f)
    [ -z "$left" ] || fail "files that $manifest does not name: $left"
    note "$manifest names every installed file"
    ;;

deb)
    build=$2 work=$3 cpack=$4
    command -v dpkg-deb >/dev/null || skip "dpkg-deb is not installed (package dpkg)"
    command -v file >/dev/null || skip "file is not installed (package file), which CPack's Debian generator needs"
    fresh "$work" "$work/out"
    package_deb "$build" "$work" "$cpack"
    dpkg-deb -c "$deb"
    root=$work/root
    check_manpage_gz "$root/usr/share/man/man1/vektor.1.gz"
    check_docs "$root/usr/share/doc/vektor" "$build"
    [ -f "$root/usr/share/doc/vektor/changelog.Debian.gz" ] || fail "usr/share/doc/vektor/changelog.Debian.gz is missing"
    grep -qx 'License: Expat' "$root/usr/share/doc/vektor/copyright" \
        || fail "the copyright file does not name the licence (License: Expat, Debian's name for MIT)"

    # Control fields.
    field() { dpkg-deb -f "$deb" "$1"; }
    dpkg-deb -I "$deb"
    arch=$(dpkg --print-architecture)
    for pair in Package=vektor Architecture="$arch" Section=utils \
        'Maintainer=vektor maintainers <maintainers@users.noreply.c-seed-cb577245.example>'; do
        [ "$(field "${pair%%=*}")" = "${pair#*=}" ] || fail "${pair%%=*} is '$(field "${pair%%=*}")', expected ${pair#*=}"
    done
    description=$(field Description) synopsis=$(field Description | head -n 1)
    [ "$synopsis" = "console dialogue that reads, lists and sorts a vector of reals" ] || fail "Description synopsis is '$synopsis'"
    [ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] || fail "Description has no long description"
    [ -n "$(field Version)" ] || fail "no Version field"
    # The newest changelog entry is this version.
    entry=$(gzip -dc "$root/usr/share/doc/vektor/changelog.Debian.gz" | head -n 1)
    [ "$entry" = "vektor ($(field Version)) unstable; urgency=medium" ] ||
        fail "the changelog's newest entry '$entry' is not version $(field Version)"
    # The packaged program names the package's version, less its Debian revision.
    printed=$("$root/usr/bin/vektor" --version </dev/null) upstream=$(field Version | sed 's/-[^-]*$//')
    [ "$printed" = "vektor $upstream" ] || fail "the packaged vektor --version prints '$printed', not 'vektor $upstream'"
    # Depends is computed by dpkg-shlibdeps: a binary that needs shared
    # libraries must have them in Depends; a static one needs none.
    needed=$(readelf -d "$root/usr/bin/vektor" 2>/dev/null | grep -c '(NEEDED)')
    depends=$(field Depends)
    [ "$needed" -eq 0 ] || [[ $depends == *libc6* ]] || fail "the binary needs shared libraries but Depends is '$depends'"
    note "Depends, computed for $needed shared libraries needed: '$depends'"
    note "control fields: Package, Version, Architecture $arch, Maintainer, Section, Description; --version: $printed"
    ;;

lintian)
    build=$2 work=$3
    command -v lintian >/dev/null || skip "lintian is not installed (package lintian)"
    deb=$(find_deb "$work") || fail "no package in $work/out: package.deb must run first"
    # As root lintian warns that it should not be; that line is no tag.
    lintian --display-info "$deb" >"$work/lintian.txt" 2>&1
    status=$?
    cat "$work/lintian.txt"
    ! grep -q '^E: ' "$work/lintian.txt" || fail "lintian reports errors"
    # 0: clean; 1: tags at the fail-on level (errors, caught above).  Any
    # other status is lintian failing to run.
    [ "$status" -le 1 ] || fail "lintian could not check the package (status $status)"
    note "lintian: no errors ($(grep -c '^W: ' "$work/lintian.txt") warnings)"
    ;;

manpage)
    page=$2
    [ -f "$page" ] || fail "$page is missing"
    command -v groff >/dev/null || skip "groff is not installed (package groff-base)"
    # The page as it stands, and its Windows text (the register windows set),
    # which the Windows zips carry as vektor.txt.
    for register in "" -rwindows=1; do
        out=$(groff -man -ww -z $register "$page" 2>&1)
        [ -z "$out" ] || { printf '%s\n' "$out"; fail "groff -man -ww -z $register warns about $page"; }
        note "groff -man -ww -z $register: no warnings"
    done
    # The Linux page speaks of the Linux shell, not of the Windows ones.
    text=$(groff -man -Tascii -P-cbou "$page" 2>&1)
    for term in 'echo $?' 'in module vektor at' 'Ctrl-D'; do
        case $text in *"$term"*) ;; *) fail "the Linux page lacks '$term'" ;; esac
    done
    for term in '%ERRORLEVEL%' '$LASTEXITCODE' 'C:\'; do
        case $text in *"$term"*) fail "the Linux page holds the Windows term '$term'" ;; esac
    done
    note "the Linux page in Linux terms"
    # The check that lintian makes of an installed page, where man-db is.
    if command -v man >/dev/null; then
        out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
        [ -z "$out" ] || { printf '%s\n' "$out"; fail "man --warnings complains about $page"; }
        note "man --warnings: no warnings"
    fi
    ;;

windows-texts)
    # README.txt, LICENSE.txt and vektor.txt as the Windows build makes them
    # for its zip (cmake/package-win32.cmake), checked as the release check
    # checks the zips' own: plain ASCII, CR LF, the manual in Windows terms.
    source=$2 work=$3 cmake=$4
    command -v groff >/dev/null || skip "groff is not installed (package groff-base)"
    fresh "$work"
    for pair in doc/windows-readme.txt:README.txt LICENSE:LICENSE.txt doc/vektor.1:vektor.txt; do
        in=$source/${pair%%:*} name=${pair#*:} render=()
        [ "$name" = vektor.txt ] && render=("-DGROFF=$(command -v groff)")
        "$cmake" "-DIN=$in" "-DOUT=$work/$name" "${render[@]}" -P "$source/cmake/text-crlf.cmake" ||
            fail "cmake/text-crlf.cmake could not write $name"
    done
    bash "$source/tests/package/windows_texts.sh" "$work" || fail "the Windows zip's texts (above)"
    ;;

without-tests)
    # The packager's build, with GoogleTest and Google Benchmark unfindable
    # and the tested build's compiler and launcher.  Its build folder stays
    # between runs (cmake --fresh would compile every source again).
    source=$2 work=$3 cmake=$4 cpack=$5 cxx=$6 launcher=${7-}
    build=$work/build
    find "$work" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} + 2>/dev/null
    rm -rf "$build/tests"
    mkdir -p "$work/out" || fail "cannot make $work"
    configure=(-S "$source" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher")
    "$cmake" "${configure[@]}" -B "$build" -DBUILD_TESTING=OFF \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
        || fail "configuring with -DBUILD_TESTING=OFF failed"
    "$cmake" --build "$build" -j2 || fail "building with -DBUILD_TESTING=OFF failed"
    [ ! -e "$build/tests" ] || fail "a build without tests made the tests' tree"
    install_into "$build" "$work/prefix" "$cmake"
    if command -v dpkg-deb >/dev/null && command -v file >/dev/null; then
        package_deb "$build" "$work" "$cpack"
    else
        note "dpkg-deb or file is not installed (packages dpkg, file): the package step is left out"
    fi
    # Asked for the tests without GoogleTest, the configure says what to do.
    out=$("$cmake" "${configure[@]}" -B "$work/with-tests" -DBUILD_TESTING=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON 2>&1) && fail "the tests configured without GoogleTest"
    case $out in
    *-DBUILD_TESTING=OFF*) note "without GoogleTest the configure points to -DBUILD_TESTING=OFF" ;;
    *) printf '%s\n' "$out"; fail "the configure without GoogleTest does not say how to build without tests" ;;
    esac
    ;;

*)
    echo "usage: $0 install|deb|lintian|manpage|windows-texts|without-tests ..." >&2
    exit 2
    ;;
esac
echo "PASS: $mode"
exit 0
