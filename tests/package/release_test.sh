#!/usr/bin/env bash
# The release files as a user meets them (the tests release.*, label
# release): release_test.sh OUT WORK MODE ARGUMENTS..., OUT the files that
# tools/release made (test release.files) and WORK its work folder.
#   sums                   SHA256SUMS names every file and matches it
#   source                 the archive unpacked, README's command (its first
#                          line that starts with cmake and ends with
#                          ./...vektor) builds and runs the size-3 dialogue
#   deb ARCH PRESET RUNNER PIE TRIPLE
#                          lintian; the work's build of vektor, stripped, is
#                          the packaged one byte for byte, and hardened; the
#                          packaged one runs the dialogue and --version (under
#                          the machine's emulator)
#   zip NAME WINE OBJDUMP  the four files, their texts, the image's flags for
#                          ASLR and DEP, a console program needing no DLL
#                          but the system's, and vektor.exe under Wine: the
#                          dialogue (from a pipe and a file), a malformed
#                          number as on Linux, --version, --help naming
#                          vektor.txt
#   web NAME NODE MODULES  the web zip unpacked into a fresh folder: its
#                          files, node vektor.js there (the dialogue,
#                          --version, the report naming vektor.wasm), and its
#                          page in the browser test (tests/web), from that
#                          folder and a server, with the npm packages in
#                          MODULES
#   reproducible           reprotest: tools/release --native-only twice, in
#                          other folders, environments, umask and time zone,
#                          gives the same files (diffoscope shows where not)
# Exit status 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u
script_name=release-test
here=$(dirname "$0")
. "$here/../../tools/lib.sh"
out=$1 work=$2 mode=$3
shift 3
version=$(sed -n 's/^project(vektor VERSION \([0-9.]*\) .*/\1/p' "$here/../../CMakeLists.txt")
scratch=$work/checks/$mode${1:+-$1}
rm -rf "$scratch" && mkdir -p "$scratch"
# dialogue NAME COMMAND...: the size-3 transcript and --version.
dialogue() {
    local name=$1 printed
    shift
    transcript "$scratch/$name" "$@" || fail "$name: not the size-3 transcript (above)"
    printed=$("$@" --version </dev/null 2>&1)
    [[ ${printed%$'\r'} == "vektor $version" ]] || fail "$name --version printed '$printed'"
}
case $mode in
sums)
    (cd "$out" && sha256sum -c SHA256SUMS) || fail "SHA256SUMS does not match"
    [[ $(cd "$out" && ls | grep -v SHA256SUMS) == $(awk '{ print $2 }' "$out/SHA256SUMS" | sort) ]] ||
        fail "SHA256SUMS does not name every file"
    ;;
source)
    tar -xzf "$out/vektor-$version.tar.gz" -C "$scratch" || fail "the source archive does not unpack"
    command=$(grep -m 1 '^cmake .*&& *\./[^ ]*vektor$' "$scratch/vektor-$version/README.md") ||
        fail "README.md has no command that builds and starts vektor"
    (cd "$scratch/vektor-$version" && bash -c "${command% && *}") >"$scratch/build.log" 2>&1 ||
        { tail -n 40 "$scratch/build.log" && fail "README's command does not build vektor"; }
    dialogue "README's command" bash -c "cd '$scratch/vektor-$version' && ${command##* && } \"\$@\"" -
    ;;
deb)
    arch=$1 preset=$2 runner=$3 pie=$4 triple=$5 deb=$out/vektor_$version-1_$1.deb build=$work/$2 canary=0 x86=0
    tool=$triple- && [[ $runner != native ]] || tool=""
    ! grep -q '^VEKTOR_HAVE_STACK_PROTECTOR:INTERNAL=1' "$build/CMakeCache.txt" || canary=1
    [[ $triple != @(x86_64|i686)-* ]] || x86=1
    command -v lintian >/dev/null || skip "lintian is missing (package lintian)"
    lintian "$deb" | tee "$scratch/lintian.txt" && ! grep -q '^E: ' "$scratch/lintian.txt" || fail "lintian: errors"
    [[ $(dpkg-deb -f "$deb" Version) == "$version-1" ]] || fail "$deb: not version $version-1"
    dpkg-deb -x "$deb" "$scratch/root" || fail "dpkg-deb -x $deb"
    "${tool}strip" -o "$scratch/stripped" "$build/vektor" && cmp "$scratch/stripped" "$scratch/root/usr/bin/vektor" ||
        fail "the build's vektor, stripped, is not the packaged one"
    bash "$here/hardening.sh" "$build/vektor" "$build/vektor.map" "$pie" "$canary" "$x86" "${tool}readelf" "${tool}objdump" ||
        fail "the packaged vektor's build lacks hardening"
    emulator=() && [[ $runner == native ]] || emulator=("$(command -v "$runner")") || skip "no $runner (package qemu-user-static)"
    dialogue "the $arch package's vektor" "${emulator[@]}" "$scratch/root/usr/bin/vektor"
    # Installed as a user installs it, where the tests run as root and it is not installed yet.
    [[ $runner == native && $(id -u) == 0 ]] && ! dpkg -s vektor &>/dev/null || exit 0
    dpkg -i "$deb" && trap 'dpkg -r vektor >/dev/null' EXIT || fail "dpkg -i $deb"
    dialogue "the installed vektor" /usr/bin/vektor
    day=$(date -u -d "@$(git -C "$here/../.." log -1 --format=%ct)" +%F)
    [[ $(man -w vektor) == /usr/share/man/man1/vektor.1.gz ]] &&
        zcat "$(man -w vektor)" | grep -q "^\.TH VEKTOR 1 $day \"vektor $version\"" || fail "man -w vektor: not the page of $day, $version"
    ;;
zip)
    name=$1 wine=$2 objdump=$3 top=vektor-$version-$1
    unzip -q "$out/$top.zip" -d "$scratch" || fail "$top.zip does not unpack"
    [[ $(cd "$scratch" && find . -type f | LC_ALL=C sort | tr '\n' ' ') == "./$top/LICENSE.txt ./$top/README.txt ./$top/vektor.exe ./$top/vektor.txt " ]] ||
        fail "$top.zip holds other files than LICENSE.txt README.txt vektor.exe vektor.txt"
    bash "$here/windows_texts.sh" "$scratch/$top" || fail "the texts of $top.zip (above)"
    grep -q "vektor $version" "$scratch/$top/vektor.txt" || fail "vektor.txt does not name vektor $version"
    headers=$("$objdump" -p "$scratch/$top/vektor.exe") || fail "$objdump cannot read vektor.exe"
    for flag in DYNAMIC_BASE NX_COMPAT $([[ $name == win64 ]] && echo HIGH_ENTROPY_VA); do
        grep -qx "[[:space:]]*$flag" <<<"$headers" || fail "vektor.exe lacks $flag"
    done
    grep -Eq '^Subsystem[[:space:]]+0+3[[:space:]]' <<<"$headers" || fail "vektor.exe is not a console executable"
    ! grep 'DLL Name:' <<<"$headers" | grep -viE ' (kernel32|msvcrt)\.dll$' || fail "vektor.exe needs other DLLs (above)"
    [[ -x $wine ]] || skip "no Wine to run vektor.exe (packages wine wine64)"
    export WINEPREFIX=$scratch/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe,winedbg.exe='
    unset DISPLAY WAYLAND_DISPLAY
    "$wine" wineboot -i &>/dev/null && wineserver -w || fail "Wine cannot make its prefix"
    exe=$scratch/$top/vektor.exe linux=$work/release/vektor
    dialogue "$top.zip's vektor.exe" "$wine" "$exe"
    "$wine" "$exe" <"$lib_root/tests/e2e/size3.in" | cmp - "$lib_root/tests/e2e/size3.out" || fail "input from a file: not the transcript"
    # A malformed number: Linux's output and status, and the report's class and message.
    [[ $(printf 'abc\n' | "$wine" "$exe" 2>"$scratch/err"; echo "status $?") == $(printf 'abc\n' | "$linux" 2>/dev/null; echo "status $?") ]] &&
        grep -q '^Exception EInOutError in module vektor.exe at ' "$scratch/err" && grep -q '^Invalid numeric input' "$scratch/err" || fail "vektor.exe on 'abc': not as on Linux"
    "$wine" "$exe" --help </dev/null 2>&1 | grep -q '^Manual: vektor.txt' || fail "--help does not name vektor.txt"
    wineserver -k 2>/dev/null
    ;;
web)
    node=$2 modules=$3 top=vektor-$version-$1
    [[ -x $node ]] || skip "no node to run vektor.js (package nodejs)"
    unzip -q "$out/$top.zip" -d "$scratch" || fail "$top.zip does not unpack"
    [[ $(cd "$scratch/$top" && find . -type f | LC_ALL=C sort | tr '\n' ' ') == "./LICENSE.txt ./README.txt ./index.html ./page.css ./page.js ./vektor-wasm.js ./vektor.js ./vektor.wasm ./xterm-LICENSE.txt ./xterm.css ./xterm.js " ]] ||
        fail "$top.zip holds other files than the page, the program, the licences and README.txt"
    grep -q "vektor $version" "$scratch/$top/README.txt" || fail "README.txt does not name vektor $version"
    dialogue "$top.zip's vektor.js" "$node" "$scratch/$top/vektor.js"
    printf 'abc\n' | "$node" "$scratch/$top/vektor.js" 2>"$scratch/err" >/dev/null
    [[ $? == 1 ]] && grep -q '^Exception EInOutError in module vektor.wasm at ' "$scratch/err" ||
        fail "vektor.js on 'abc': not the report naming vektor.wasm, status 1"
    "$node" "$here/../web/browser_test.js" "$scratch/$top" "$modules" "$transcript_in" "$transcript_out" \
        "$scratch/size3.png"
    status=$?
    ((status == 0 || status == 77)) || fail "the page of $top.zip in the browser (above)"
    ;;
reproducible)
    command -v reprotest >/dev/null || skip "reprotest is missing (packages reprotest diffoscope-minimal)"
    git -C "$here/../.." archive --prefix=vektor/ HEAD | tar -x -C "$scratch" && git -C "$scratch/vektor" init -q &&
        git -C "$scratch/vektor" add -A && GIT_COMMITTER_DATE=@$(git -C "$here/../.." log -1 --format=%ct) \
        git -C "$scratch/vektor" -c user.name=r -c user.email=r@r commit -q -m release || fail "cannot copy the commit"
    cd "$scratch/vektor" && reprotest --variations=-all,+environment,+build_path,+home,+umask,+timezone,+locales \
        --store-dir="$scratch/store" 'tools/release --native-only out' 'out/*' || fail "the release files differ between two builds (above)"
    ;;
*) fail "unknown mode $mode" ;;
esac
echo "PASS: $mode ${1-}"
