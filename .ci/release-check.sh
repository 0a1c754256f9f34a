#!/usr/bin/env bash
# Release check, run by .ci/run: tools/release runs twice, each with its work
# folder at another path, and the two SHA256SUMS must be the same (where they
# differ, diffoscope says where).  Then each file is met as a user meets it,
# one heading each; every file name carries the source's version.
#
# Needs root (dpkg -i, and installing what a fresh machine lacks); the
# package is removed again at the end unless it was installed before.
#   RELEASE_WORK   where the runs go (default: a new folder under /tmp)
#
# Not set -e: every file is checked and every problem named before the
# script fails.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
export DEBIAN_FRONTEND=noninteractive
script_name='release check'
. tools/lib.sh

work=${RELEASE_WORK:-$(mktemp -d /tmp/vektor-release-check.XXXXXX)}
mkdir -p "$work"
finish() {
    say "done"
    problems_end
    echo "  all checks passed; files in $work"
    exit 0
}

mapfile -t packages < <(release_cross_needs | awk '{ print $2 }')
install_missing release-check "${needs_release[@]}" "${packages[@]}" qemu-user-static lintian man-db || exit 1
for extra in .ci/package-deps.sh .ci/windows-deps.sh; do bash "$extra" || exit 1; done

# --- Two runs, the same bytes -------------------------------------------------
# The first run's work folder, with its builds, is kept for the hardening
# check below.
say "first run of tools/release"
rm -rf "$work/tmp-a" "$work/tmp-b" && mkdir -p "$work/tmp-a" "$work/tmp-b/a/longer/path"
TMPDIR=$work/tmp-a KEEP_WORK=1 tools/release "$work/a" || { problem "tools/release failed (first run)"; finish; }
say "second run, with its work folder elsewhere"
TMPDIR=$work/tmp-b/a/longer/path tools/release "$work/b" || { problem "tools/release failed (second run)"; finish; }

say "comparing the two runs"
cat "$work/a/SHA256SUMS"
if cmp -s "$work/a/SHA256SUMS" "$work/b/SHA256SUMS"; then
    echo "  the two runs gave the same files"
else
    diff "$work/a/SHA256SUMS" "$work/b/SHA256SUMS"
    # diffoscope names the members that differ and where; it is large, so it
    # comes only when needed.
    install_missing release-check diffoscope-minimal >/dev/null
    for name in $(cd "$work/a" && ls); do
        if [[ $name == SHA256SUMS ]]; then
            continue
        elif [[ ! -f $work/b/$name ]]; then
            problem "$name: made by the first run only"
        elif ! cmp -s "$work/a/$name" "$work/b/$name"; then
            problem "$name differs between the two runs"
            diffoscope --text - --max-text-report-size 20000 "$work/a/$name" "$work/b/$name"
        fi
    done
fi

# --- The version in one place -------------------------------------------------
say "versions"
release=$work/a
arch=$(dpkg --print-architecture)
tarball=$(find "$release" -name 'vektor-*.tar.gz')
[[ -n $tarball ]] || { problem "tools/release made no source archive"; finish; }
version=$(tar -xOzf "$tarball" --wildcards --no-wildcards-match-slash '*/CMakeLists.txt' | project_version -)
echo "  CMakeLists.txt: $version"
# Every file that tools/machines.txt asks for, named with the version; this
# machine's package first.
debs=() zips=()
while read -r debian release_as; do
    file=$release/$(release_file "$debian" "$release_as" "$version")
    if [[ ! -f $file ]]; then
        problem "no $(basename "$file") among: $(cd "$release" && echo *)"
    elif [[ $release_as == zip ]]; then
        zips+=("$debian:$file")
    elif [[ $debian == "$arch" ]]; then
        debs=("$file" "${debs[@]}")
    else
        debs+=("$file")
    fi
done < <(machine_field debian,release release!=no)
[[ -f $release/vektor-$version.tar.gz ]] || problem "no vektor-$version.tar.gz among: $(cd "$release" && echo *)"
((${#problems[@]} == 0)) || finish
# The packages' own version, less the Debian revision, is the source's.
for deb in "${debs[@]}"; do
    deb_version=$(dpkg-deb -f "$deb" Version)
    [[ ${deb_version%-*} == "$version" ]] || problem "$(basename "$deb") has the version $deb_version, not $version-REVISION"
done
echo "  packages: $(dpkg-deb -f "${debs[0]}" Version)"
export TZ=UTC
date=$(git log -1 --format=%cd --date=format-local:%Y-%m-%d HEAD)
echo "  last commit: $date"

# transcript_check NAME COMMAND...: the size-3 transcript, byte for byte.
transcript_check() {
    local name=$1
    shift
    transcript "$work/transcripts/${name//[^A-Za-z0-9.-]/_}" "$@" || problem "$name: not the size-3 transcript (above)"
}
# version_check NAME COMMAND...: the command prints the line "vektor VERSION"
# (a CR before its LF allowed: vektor.exe) and nothing else, with status 0.
version_check() {
    local name=$1 printed status
    shift
    printed=$("$@" </dev/null 2>&1)
    status=$? printed=${printed%$'\r'}
    if [[ $printed != "vektor $version" || $status -ne 0 ]]; then
        problem "$name: --version printed '$printed' (status $status), not 'vektor $version'"
    else
        echo "  $name: --version prints 'vektor $version'"
    fi
}
lintian_check() {
    local log=$work/lintian-${1##*/}.txt status
    lintian --display-info "$1" >"$log" 2>&1
    status=$?
    grep -v 'running with root privileges' "$log"
    if grep -q '^E: ' "$log"; then
        problem "lintian reports errors for ${1##*/}"
    elif ((status > 1)); then
        problem "lintian could not check ${1##*/} (status $status)"
    else
        echo "  lintian: no errors for ${1##*/} ($(grep -c '^W: ' "$log") warnings)"
    fi
}

# --- Each Linux package ---------------------------------------------------------
# lintian; its vektor hardened (.ci/hardening.sh): as packaged (stripped), and
# the first run's own build of it, which stripped must be the packaged file
# byte for byte, read whole (canary, fortified calls, CET).  This machine's
# package is installed with dpkg -i; the others' vektor runs under its
# emulator.
builds=$(echo "$work"/tmp-a/vektor-release.*)
installed_before=no
dpkg-query -W -f='${Status}' vektor 2>/dev/null | grep -q 'install ok installed' && installed_before=yes
for deb in "${debs[@]}"; do
    name=$(dpkg-deb -f "$deb" Architecture)
    say "the $name package"
    lintian_check "$deb"
    read -r preset triple runner < <(machine_field preset,triple,runner system=linux debian="$name")
    unpacked=$work/$name
    if [[ -z $preset ]]; then
        problem "$name: no line in tools/machines.txt"
        continue
    elif ! dpkg-deb -x "$deb" "$unpacked"; then
        problem "dpkg-deb -x $deb failed"
        continue
    fi
    bash .ci/hardening.sh --stripped-ok --preset "$preset" "$unpacked/usr/bin/vektor" || problem "$name: the packaged vektor lacks hardening"
    strip=$triple-strip
    [[ $runner != native ]] || strip="strip"
    built=$builds/$name/vektor
    if [[ ! -f $built ]] || ! "$strip" -o "$built.stripped" "$built"; then
        problem "$name: no build of the package's vektor in $builds/$name"
    elif ! cmp -s "$built.stripped" "$unpacked/usr/bin/vektor"; then
        problem "$name: tools/release's build of vektor, stripped, differs from the packaged one"
    else
        echo "  tools/release's build, stripped: the packaged executable byte for byte; read before stripping:"
        bash .ci/hardening.sh --preset "$preset" "$built" || problem "$name: vektor before stripping lacks hardening"
    fi

    if [[ $runner != native ]]; then
        if ! qemu=$(command -v "$runner"); then
            problem "$runner is missing although qemu-user-static was installed"
        else
            transcript_check "$name package's vektor under $runner" "$qemu" "$unpacked/usr/bin/vektor"
            version_check "$name package's vektor under $runner" "$qemu" "$unpacked/usr/bin/vektor" --version
        fi
    elif ! dpkg -i "$deb"; then
        problem "dpkg -i $deb failed"
    else
        transcript_check "dpkg-installed /usr/bin/vektor" /usr/bin/vektor
        version_check "dpkg-installed /usr/bin/vektor" /usr/bin/vektor --version
        page=$(man -w vektor 2>/dev/null)
        if [[ $page != /usr/share/man/man1/vektor.1.gz ]]; then
            problem "man -w vektor gives '$page', not /usr/share/man/man1/vektor.1.gz"
        else
            th=$(zcat "$page" | grep '^\.TH ')
            [[ $th == ".TH VEKTOR 1 $date \"vektor $version\""* ]] ||
                problem "the installed manual's title line is '$th'; expected date $date and version $version"
            echo "  man finds $page: $th"
        fi
    fi
done

# --- The Windows zips -----------------------------------------------------------
# windows_zip NAME ZIP: the zip of the Windows build NAME (win32, win64) as a
# Windows user meets it, vektor.exe under the Wine of its width.
windows_zip() {
    local name=$1 zip=$2 bits=${1#win} dir=$work/$1 top listing triple runner objdump wine
    say "the $name zip"
    top=$(basename "$zip" .zip)
    unzip -q "$zip" -d "$dir" || { problem "$zip does not unpack" && return; }
    listing=$(cd "$dir" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
    echo "  unpacks into: $listing"
    [[ $listing == "./$top/LICENSE.txt ./$top/README.txt ./$top/vektor.exe ./$top/vektor.txt " ]] ||
        problem "the $name zip holds other files than $top/ LICENSE.txt README.txt vektor.exe vektor.txt"
    bash tests/package/windows_texts.sh "$dir/$top" || problem "the text files of the $name zip (above)"
    grep -q "vektor $version" "$dir/$top/vektor.txt" 2>/dev/null || problem "the $name zip's vektor.txt does not name vektor $version"

    # ASLR and DEP, read from the image's headers by the Windows tests' check.
    local exe=$dir/$top/vektor.exe
    read -r triple runner < <(machine_field triple,runner debian="$name")
    if ! objdump=$(command -v "$triple-objdump"); then
        problem "$triple-objdump is missing although its compiler was installed"
    elif ! VEKTOR_WIN_DIR=$work/wine$bits VEKTOR_SKIP_REASON='' bash tests/windows/image.sh "$objdump" "$exe" "$bits"; then
        problem "vektor.exe of the $name zip lacks a flag Windows needs for ASLR and DEP, or is not a $bits-bit console image"
    fi

    # The Windows tests' Wine prefix and case runner, which compares vektor.exe
    # with a Linux build, here the installed package's.  The Wine environment
    # and the problems found under it stay in the subshell; its status tells.
    wine=$(command -v "$runner" || command -v "/usr/lib/wine/$runner")
    if [[ -z $wine ]] || ! command -v wineserver >/dev/null; then
        problem "wine is missing although .ci/windows-deps.sh ran"
    elif [[ ! -x /usr/bin/vektor ]]; then
        problem "no installed Linux build to compare vektor.exe with"
    else
        (
            problems=()
            # A 64-bit prefix, made by the 64-bit loader, runs either build.
            export VEKTOR_WIN_DIR=$work/wine$bits VEKTOR_WINE=$wine VEKTOR_WINESERVER VEKTOR_SKIP_REASON='' \
                VEKTOR_WINEBOOT WINEPREFIX=$work/wine$bits/wineprefix WINEARCH=win64 WINEDEBUG=-all \
                WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe,winedbg.exe='
            VEKTOR_WINESERVER=$(command -v wineserver) VEKTOR_WINEBOOT=$(command -v wine64 || echo /usr/lib/wine/wine64)
            unset DISPLAY WAYLAND_DISPLAY
            mkdir -p "$VEKTOR_WIN_DIR"
            bash tests/windows/prefix.sh start "$VEKTOR_WIN_DIR" "$wine"
            status=$?
            if ((status == 0)); then
                for mode in pipe file; do
                    bash tests/windows/case.sh /usr/bin/vektor "$exe" size3 $mode - '3\n3\n1\n2\n\n' ||
                        problem "vektor.exe from the $name zip: size-3 dialogue ($mode) not as on Linux"
                done
                bash tests/windows/case.sh /usr/bin/vektor "$exe" abc pipe 'EInOutError: Invalid numeric input' 'abc\n' ||
                    problem "vektor.exe from the $name zip: the report of a malformed number not as on Linux"
                version_check "vektor.exe from the $name zip under Wine" "$wine" "$exe" --version
                # The usage points a Windows user to the manual in the zip.
                if "$wine" "$exe" --help </dev/null 2>&1 | grep -q '^Manual: vektor.txt'; then
                    echo "  vektor.exe from the $name zip under Wine: --help names vektor.txt"
                else
                    problem "vektor.exe from the $name zip: --help does not name vektor.txt"
                fi
            elif ((status == 77)); then
                echo "  SKIPPED: the $bits-bit vektor.exe cannot be run under Wine on this machine (see above)"
            else
                problem "the $bits-bit Wine prefix could not be made"
            fi
            bash tests/windows/prefix.sh stop
            ((${#problems[@]} == 0))
        ) || problems+=("vektor.exe of the $name zip under Wine (see above)")
    fi
}
# --- The web zip ---------------------------------------------------------------
# web_zip ZIP: unpacked into a fresh folder as a user unpacks it: its files,
# node vektor.js there as the Linux program, and its page in the browser test
# from that folder and a server (with the npm packages of a wasm32 build in
# this tree; without them it says so).
web_zip() {
    local zip=$1 dir=$work/web top listing modules
    say "the web zip"
    top=$(basename "$zip" .zip)
    rm -rf "$dir" && mkdir -p "$dir" && unzip -q "$zip" -d "$dir" || { problem "$zip does not unpack" && return; }
    listing=$(cd "$dir" && find . -type f | LC_ALL=C sort | sed "s|^\./$top/||" | tr '\n' ' ')
    echo "  unpacks into $top/: $listing"
    [[ $listing == "LICENSE.txt README.txt index.html page.css page.js vektor-wasm.js vektor.js vektor.wasm xterm-LICENSE.txt xterm.css xterm.js " ]] ||
        problem "the web zip holds other files than the page, the program, the licences and README.txt"
    grep -q "vektor $version" "$dir/$top/README.txt" || problem "the web zip's README.txt does not name vektor $version"
    transcript_check "node vektor.js from the web zip" node "$dir/$top/vektor.js"
    version_check "node vektor.js from the web zip" node "$dir/$top/vektor.js" --version
    local report status
    report=$(echo abc | node "$dir/$top/vektor.js" 2>&1 >/dev/null)
    if [[ $report == 'Exception EInOutError in module vektor.wasm at '* ]]; then
        echo "  node vektor.js from the web zip: the report names vektor.wasm"
    else
        problem "node vektor.js from the web zip: the report of abc does not name vektor.wasm"
    fi
    modules=$PWD/build-wasm32/web/npm/node_modules
    if [[ -d $modules/playwright-core ]]; then
        node tests/web/browser_test.js "$dir/$top" "$modules" "$transcript_in" "$transcript_out" "$work/web-size3.png"
        status=$?
        ((status == 0 || status == 77)) || problem "the web zip's page in the browser (above)"
    else
        echo "  SKIPPED: the page in the browser (no $modules: cmake --workflow --preset wasm32 installs it)"
    fi
}

for entry in "${zips[@]}"; do
    if [[ ${entry%%:*} == web ]]; then
        web_zip "${entry#*:}"
    else
        windows_zip "${entry%%:*}" "${entry#*:}"
    fi
done
if [[ $installed_before == no ]]; then
    dpkg -r vektor >/dev/null || problem "dpkg -r vektor failed"
fi

# --- The source archive ---------------------------------------------------------
# Unpacked into an empty folder, the README's command builds and starts vektor.
say "the source archive"
rm -rf "$work/source" && mkdir -p "$work/source"
tree=$work/source/$(basename "$tarball" .tar.gz)
command=$(tar -xzf "$tarball" -C "$work/source" && grep -m 1 '^cmake .*&& *\./[^ ]*vektor$' "$tree/README.md")
if [[ -z $command ]]; then
    problem "the source archive does not unpack, or its README has no command that builds and starts vektor"
else
    build=${command% && *} program=${command##* && }
    echo "  in $tree: $build"
    if (cd "$tree" && bash -c "$build") >"$work/source-build.log" 2>&1; then
        echo "  then: $program"
        transcript_check "source archive, README's command" bash -c "cd '$tree' && $program"
    else
        tail -n 40 "$work/source-build.log"
        problem "the README's command does not build vektor from the source archive"
    fi
fi
finish
