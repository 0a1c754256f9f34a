#!/usr/bin/env bash
# The install, the manual and the release files as a user meets them:
#   package_test.sh MODE ARGUMENTS...
# one mode a test, with the arguments that tests/package/CMakeLists.txt
# gives, and what it checks at its case below.  The release modes check the
# files that tools/release made in OUT, its work folder WORK.  E2E is the
# end-to-end program: its core rows and command line run on each vektor.
# Exit status: 0 passed, 1 failed, 77 skipped (a runner is missing; CMake
# skips the tests whose other tools it did not find).  Not set -e, nor
# pipefail: the checks run commands whose failure is what they expect, and
# pipe whole outputs into grep -q, which stops at its first match.
set -u
script_name=package-test
here=$(dirname "$0")
. "$here/../../tools/lib.sh"
version=$(project_version "$lib_root")

# check_manpage_gz FILE [DAY]: a gzip file holding the vektor(1) page of this
# version (and of DAY).
check_manpage_gz() {
    gzip -t "$1" 2>/dev/null || fail "$1 is missing or not a valid gzip file"
    gzip -dc "$1" | grep -q "^\.TH VEKTOR 1 ${2:-[^ ]*} \"vektor $version\"" ||
        fail "$1 does not hold the vektor(1) page of $version ${2-}"
}
# check_docs DOCDIR: the copyright file, and the source's README.md and
# CHANGELOG.md (as changelog.gz), each made with gzip -9n (no name, no time).
check_docs() {
    local name file
    grep -qx 'License: Expat' "$1/copyright" ||
        fail "$1/copyright is missing or does not name the licence (License: Expat, Debian's name for MIT)"
    ! grep -qx ' \+' "$1/copyright" || fail "$1/copyright has a blank continuation line, where Debian's form has ' .'"
    for name in README.md:README.md.gz CHANGELOG.md:changelog.gz; do
        file=$1/${name#*:}
        gzip -dc "$file" | cmp -s - "$lib_root/${name%%:*}" || fail "$file is missing or not the source's ${name%%:*}"
        # Bytes 4 to 7 of a gzip file are its time stamp; no name is stored.
        [ "$(od -An -tx1 -j3 -N5 "$file" | tr -d ' ')" = 0000000000 ] ||
            fail "$file carries a name or a time stamp (not made with gzip -n)"
    done
    echo "-- $1: copyright, README.md.gz and changelog.gz"
}
# check_zip TOP FILE...: OUT/TOP.zip unpacked into the scratch folder; its
# members TOP/FILE... alone, in this order (sorted: package-repack.cmake),
# no folder entries, and no extra fields (owners, Unix times).
check_zip() {
    local top=$1 && shift
    unzip -q "$out/$top.zip" -d "$scratch" || fail "$top.zip does not unpack"
    [[ $(unzip -Z1 "$out/$top.zip" | tr '\n' ' ') == "$(printf '%s ' "${@/#/$top/}")" ]] || fail "$top.zip holds other than $*, in this order"
    ! unzip -Zv "$out/$top.zip" | grep -q 'length of extra field: *[1-9]' || fail "$top.zip carries extra fields (owners, Unix times)"
}
# e2e E2E PROGRAM [ARGUMENT...]: the core rows and the command line on
# PROGRAM (with its target's ARGUMENTs), and the tests that filter adds.
e2e() {
    "$1" --program="$2" --gtest_filter="Core/*:CommandLine.*${filter-}" --gtest_brief=1 "${@:3}" ||
        fail "$2: not the end-to-end rows (above)"
}

mode=${1:-}
shift
case $mode in
sums | source | deb | zip | web | reproducible)
    out=$1 work=$2
    shift 2
    scratch=$work/checks/$mode${1:+-$1}
    rm -rf "$scratch" && mkdir -p "$scratch"
    ;;
esac
case $mode in
install) # cmake --install into a prefix: the vektor, the manual where man
    # finds it, the documents, and the install manifest naming every file.
    build=$1 work=$2 cmake=$3 prefix=$2/prefix
    rm -rf "$work" && mkdir -p "$work"
    "$cmake" --install "$build" --prefix "$prefix" || fail "cmake --install failed"
    e2e "$4" "$prefix/bin/vektor"
    check_manpage_gz "$prefix/share/man/man1/vektor.1.gz"
    check_docs "$prefix/share/doc/vektor"
    # No uncompressed page; the Debian changelog and lintian overrides are the package's alone.
    for extra in share/man/man1/vektor.1 share/doc/vektor/changelog.Debian.gz share/lintian; do
        [ ! -e "$prefix/$extra" ] || fail "a plain install carries $extra"
    done
    if command -v man >/dev/null; then
        MANPATH=$prefix/share/man man -w vektor >/dev/null 2>&1 || fail "man does not find vektor(1) under $prefix/share/man"
    fi
    # The install manifest names every file put in place: removing them
    # leaves no file under the prefix.
    manifest=$build/install_manifest.txt
    [ -s "$manifest" ] && xargs -d '\n' rm -f -- <"$manifest" || fail "no $manifest, or its files cannot be removed"
    left=$(find "$prefix" -type f)
    [ -z "$left" ] || fail "files that $manifest does not name: $left"
    ;;

manpage) # groff and man warn of nothing in either text; the Linux one in Linux terms.
    page=$1
    # The page as it stands, and its Windows text (the register windows set),
    # which the Windows zips carry as vektor.txt.
    for register in "" -rwindows=1; do
        out=$(groff -man -ww -z $register "$page" 2>&1)
        [ -z "$out" ] || { printf '%s\n' "$out"; fail "groff -man -ww -z $register warns about $page"; }
    done
    # The Linux page speaks of the Linux shell, not of the Windows ones.
    text=$(groff -man -Tascii -P-cbou "$page" 2>&1)
    for term in 'echo $?' 'in module vektor at' 'Ctrl-D'; do
        case $text in *"$term"*) ;; *) fail "the Linux page lacks '$term'" ;; esac
    done
    for term in '%ERRORLEVEL%' '$LASTEXITCODE' 'C:\'; do
        case $text in *"$term"*) fail "the Linux page holds the Windows term '$term'" ;; esac
    done
    # The check that lintian makes of an installed page, where man-db is.
    if command -v man >/dev/null; then
        out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
        [ -z "$out" ] || { printf '%s\n' "$out"; fail "man --warnings complains about $page"; }
    fi
    ;;

windows-texts) # SOURCE WORK CMAKE GROFF: the zips' texts as the build renders them.
    rm -rf "$2" && mkdir -p "$2" && "$3" "-DSOURCE=$1" "-DMANPAGE=$1/doc/vektor.1" "-DGROFF=$4" "-DDIR=$2" \
        -P "$1/cmake/windows-texts.cmake" || fail "cmake/windows-texts.cmake could not write the texts"
    bash "$here/windows_texts.sh" "$2" || fail "the Windows zip's texts (above)"
    ;;

sums) # SHA256SUMS names every file and matches it.
    (cd "$out" && sha256sum -c SHA256SUMS) || fail "SHA256SUMS does not match"
    [[ $(cd "$out" && ls | grep -v SHA256SUMS) == $(awk '{ print $2 }' "$out/SHA256SUMS" | sort) ]] ||
        fail "SHA256SUMS does not name every file"
    ;;

source) # the archive unpacked, README's command (its first line that starts
    # with cmake and ends with ./...vektor) builds the vektor that it starts.
    tar -xzf "$out/vektor-$version.tar.gz" -C "$scratch" || fail "the source archive does not unpack"
    command=$(grep -m 1 '^cmake .*&& *\./[^ ]*vektor$' "$scratch/vektor-$version/README.md") ||
        fail "README.md has no command that builds and starts vektor"
    (cd "$scratch/vektor-$version" && bash -c "${command% && *}") >"$scratch/build.log" 2>&1 ||
        { tail -n 40 "$scratch/build.log" && fail "README's command does not build vektor"; }
    e2e "$VEKTOR_E2E" "$scratch/vektor-$version/${command##* && }"
    ;;

deb) # lintian; the control fields, the newest changelog entry, the manual
    # and documents; the packaged vektor is the work's (whose test hardening
    # tools/release ran) stripped, runs under the emulator, installs with dpkg.
    arch=$1 preset=$2 runner=$3 triple=$4 e2e=$5 deb=$out/vektor_$version-1_$1.deb build=$work/$2
    tool=$triple- && [[ $runner != native ]] || tool=""
    # Status 1 is lintian failing to run, 2 an error tag.
    lintian --display-info --fail-on error "$deb" || fail "lintian: errors, or it could not check (status $?)"
    dpkg-deb -I "$deb" && dpkg-deb -x "$deb" "$scratch/root" || fail "dpkg-deb cannot read $deb"
    field() { dpkg-deb -f "$deb" "$1"; }
    for pair in Package=vektor Version="$version-1" Architecture="$arch" Section=utils Depends= \
        'Maintainer=vektor maintainers <maintainers@users.noreply.c-seed-cb577245.example>'; do
        [ "$(field "${pair%%=*}")" = "${pair#*=}" ] || fail "${pair%%=*} is '$(field "${pair%%=*}")', expected '${pair#*=}'"
    done
    [ "$(field Description | head -n 1)" = "console dialogue that reads, lists and sorts a vector of reals" ] &&
        [ "$(field Description | wc -l)" -ge 3 ] || fail "the Description's synopsis or long description is not the package's"
    doc=$scratch/root/usr/share/doc/vektor
    [ "$(gzip -dc "$doc/changelog.Debian.gz" | head -n 1)" = "vektor ($version-1) unstable; urgency=medium" ] ||
        fail "changelog.Debian.gz is missing, or its newest entry is not version $version-1"
    check_docs "$doc"
    # The page of the commit's day (SOURCE_DATE_EPOCH).
    check_manpage_gz "$scratch/root/usr/share/man/man1/vektor.1.gz" "$(date -u -d "@$(git -C "$lib_root" log -1 --format=%ct)" +%F)"
    # The packager's build: no GoogleTest (the release preset finds none), no tests.
    [[ $preset != release || ! -e $build/tests ]] || fail "the release build made the tests' tree"
    "${tool}strip" -o "$scratch/stripped" "$build/vektor" && cmp "$scratch/stripped" "$scratch/root/usr/bin/vektor" ||
        fail "the build's vektor, stripped, is not the packaged one"
    runner_args=()
    if [[ $runner != native ]]; then
        command -v "$runner" >/dev/null || skip "no $runner (package qemu-user-static)"
        runner_args=("--runner=$(command -v "$runner")" --argv0-option=-0)
    fi
    e2e "$e2e" "$scratch/root/usr/bin/vektor" "${runner_args[@]}"
    # Installed as a user installs it, where the tests run as root and it is not installed yet.
    [[ $runner == native && $(id -u) == 0 ]] && ! dpkg -s vektor &>/dev/null || exit 0
    dpkg -i "$deb" && trap 'dpkg -r vektor >/dev/null' EXIT || fail "dpkg -i $deb"
    e2e "$e2e" /usr/bin/vektor
    [[ $(man -w vektor) == /usr/share/man/man1/vektor.1.gz ]] || fail "man -w vektor does not find the installed page"
    ;;

zip) # the four files, their texts, and vektor.exe under Wine.
    name=$1 wine=$2 e2e=$3 feeder=$4 top=vektor-$version-$1
    check_zip "$top" LICENSE.txt README.txt vektor.exe vektor.txt
    bash "$here/windows_texts.sh" "$scratch/$top" || fail "the texts of $top.zip (above)"
    grep -q "vektor $version" "$scratch/$top/vektor.txt" || fail "vektor.txt does not name vektor $version"
    [[ -x $wine ]] || skip "no Wine to run vektor.exe (packages wine wine64)"
    export WINEPREFIX=$scratch/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe,winedbg.exe='
    unset DISPLAY WAYLAND_DISPLAY
    "$wine" wineboot -i &>/dev/null && wineserver -w || fail "Wine cannot make its prefix"
    # Beside it the test helper that wires its streams as a Windows parent does.
    mkdir "$scratch/run" && cp "$scratch/$top/vektor.exe" "$feeder" "$scratch/run/" || fail "no $feeder to run vektor.exe beside"
    filter=:WindowsImage.* e2e "$e2e" "$scratch/run/vektor.exe" --system="$name" --runner="$wine" --deadline-ms=120000
    wineserver -k 2>/dev/null
    ;;

web) # the files, vektor.js under node, and the page in the browser test
    # (tests/web) from the unpacked folder and a server (npm's modules).
    name=$1 node=$2 modules=$3 e2e=$4 top=vektor-$version-$1
    check_zip "$top" LICENSE.txt README.txt index.html page.css page.js vektor-wasm.js vektor.js vektor.wasm \
        xterm-LICENSE.txt xterm.css xterm.js
    grep -q "vektor $version" "$scratch/$top/README.txt" || fail "README.txt does not name vektor $version"
    [[ -x $node ]] || skip "no node to run vektor.js (package nodejs)"
    e2e "$e2e" "$scratch/$top/vektor.js" --runner="$node" --module=vektor.wasm --system="$name"
    "$node" "$here/../web/browser_test.js" "$scratch/$top" "$modules" "$lib_root/tests/e2e/size3.in" "$lib_root/tests/e2e/size3.out" \
        "$scratch/size3.png" || (($? == 77)) || fail "the page of $top.zip in the browser (above)"
    ;;

reproducible) # reprotest: tools/release --native-only twice, with the
    # variations below, gives the same files (diffoscope shows where not).
    git clone -q --depth=1 "file://$lib_root" "$scratch/vektor" || fail "cannot copy the commit"
    cd "$scratch/vektor" && reprotest --variations=-all,+environment,+build_path,+home,+umask,+timezone,+locales \
        --store-dir="$scratch/store" 'tools/release --native-only out' 'out/*' || fail "the release files differ between two builds (above)"
    ;;

*)
    echo "usage: $0 install|manpage|windows-texts|sums|source|deb|zip|web|reproducible ..." >&2
    exit 2
    ;;
esac
echo "PASS: $mode ${1-}"
