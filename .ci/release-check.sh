#!/usr/bin/env bash
# Release check, run by .ci/run:
#
#   1. tools/release runs twice, into two folders, one after the other and
#      each with its work folder at another path: the two SHA256SUMS must
#      be the same.  Where they differ, the differing files are named and,
#      inside them, the members that differ (with diffoscope, installed
#      only then).
#   2. Each file is met as a user meets it:
#      - the amd64 package: lintian without errors; dpkg -i; the installed
#        vektor runs the size-3 transcript and its --version prints
#        "vektor VERSION", the package's version without the Debian
#        revision; man finds its page, which carries the version and the
#        commit's date;
#      - each Windows zip (win64, win32): unpacks into one folder with
#        vektor.exe and the three text files (README.txt, LICENSE.txt,
#        vektor.txt: plain ASCII, CR LF; the manual vektor.txt and
#        README.txt in Windows terms, no Linux-only command or path:
#        tests/package/windows_texts.sh); vektor.exe is an image of its
#        width that Windows places at a random address and keeps from
#        running its data (DYNAMIC_BASE, NX_COMPAT, and on 64-bit
#        HIGH_ENTROPY_VA, read with objdump -p); it runs the size-3
#        dialogue and a malformed number under Wine (64-bit or 32-bit) as
#        the installed Linux build does (the Windows tests' own set-up,
#        tests/windows), prints its version, and its --help names
#        vektor.txt;
#      - the source archive: unpacked into an empty folder, the README's
#        command builds and starts vektor, which runs the transcript;
#      - the packages of the other machines (arm64, armhf, i386): lintian
#        without errors; nothing is installed: each one's vektor, unpacked,
#        runs the transcript and prints its version under its emulator
#        (qemu-aarch64-static, qemu-arm-static, qemu-i386-static).
#   All file names carry the version of the source's CMakeLists.txt.
#
# Needs root (dpkg -i, and installing what a fresh machine lacks); the
# package is removed again at the end unless it was installed before.
#   RELEASE_WORK   where the runs go (default: a new folder under /tmp)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
export DEBIAN_FRONTEND=noninteractive

started=$SECONDS
work=${RELEASE_WORK:-$(mktemp -d /tmp/vektor-release-check.XXXXXX)}
mkdir -p "$work"
failures=()

ci_name='release check'
problem() {
    echo "FAILED: $*" >&2
    failures+=("$*")
}
finish() {
    say "done"
    if ((${#failures[@]} > 0)); then
        printf '  failed: %s\n' "${failures[@]}"
        exit 1
    fi
    echo "  all checks passed; files in $work"
    exit 0
}

# --- What tools/release and the checks need ---------------------------------
. .ci/apt.sh
install_missing release-check git cmake g++ make gzip tar zip groff-base dpkg-dev file binutils \
    g++-mingw-w64-x86-64 g++-mingw-w64-i686 g++-aarch64-linux-gnu g++-arm-linux-gnueabihf \
    g++-i686-linux-gnu qemu-user-static lintian man-db || exit 1
for extra in .ci/package-deps.sh .ci/windows-deps.sh; do bash "$extra" || exit 1; done

# The size-3 transcript, byte for byte.
transcript_in=$'3\n3\n1\n2\n\n'
transcript_out=$'Zadej rozmer: A[1]:=A[2]:=A[3]:=Vektor A\r\n    3.00    1.00    2.00\r\nVektor A\r\n    1.00    2.00    3.00\r\n'

# transcript NAME COMMAND...: the command, fed the transcript's input through
# a pipe, writes exactly its output, nothing on standard error, status 0.
transcript() {
    local name=$1 dir=$work/transcripts/$1 status
    shift
    mkdir -p "$dir"
    printf '%s' "$transcript_out" >"$dir/expected"
    printf '%s' "$transcript_in" | (cd "$dir" && "$@") >"$dir/out" 2>"$dir/err"
    status=$?
    if ! cmp -s "$dir/expected" "$dir/out"; then
        od -c "$dir/out" | head -n 20
        problem "$name: standard output is not the size-3 transcript (files in $dir)"
    elif [[ -s $dir/err ]]; then
        cat "$dir/err"
        problem "$name: wrote to standard error"
    elif ((status != 0)); then
        problem "$name: exit status $status"
    else
        echo "  $name: the size-3 transcript, byte for byte, status 0"
    fi
}

# --- 1. Two runs, the same bytes ----------------------------------------------
say "first run of tools/release"
mkdir -p "$work/tmp-a" "$work/tmp-b/a/longer/path"
TMPDIR=$work/tmp-a tools/release "$work/a" || { problem "tools/release failed (first run)"; finish; }
say "second run, with its work folder elsewhere"
TMPDIR=$work/tmp-b/a/longer/path tools/release "$work/b" || { problem "tools/release failed (second run)"; finish; }

# members ARCHIVE DIR: the archive unpacked into DIR, a .deb down to the
# files of its control and data parts, with a listing of each archive's
# member metadata beside them.
members() {
    local file=$1 dir=$2
    mkdir -p "$dir"
    case $file in
    *.deb)
        (cd "$dir" && ar x "$file" && ar tv "$file" >ar.list)
        local part
        for part in "$dir"/control.tar.* "$dir"/data.tar.*; do
            mkdir -p "$part.d"
            tar -tvf "$part" >"$part.list"
            tar -xf "$part" -C "$part.d"
        done
        ;;
    *.zip)
        unzip -Z -v "$file" | grep -v '^Archive:' >"$dir/zip.list"
        unzip -q "$file" -d "$dir/content"
        ;;
    *.tar.gz)
        gzip -lv "$file" >"$dir/gzip.list"
        tar -tvzf "$file" >"$dir/tar.list"
        mkdir -p "$dir/content"
        tar -xzf "$file" -C "$dir/content"
        ;;
    esac
}

say "comparing the two runs"
cat "$work/a/SHA256SUMS"
if cmp -s "$work/a/SHA256SUMS" "$work/b/SHA256SUMS"; then
    echo "  the two runs gave the same files"
else
    diff "$work/a/SHA256SUMS" "$work/b/SHA256SUMS"
    for name in $(cd "$work/a" && ls); do
        [[ $name != SHA256SUMS ]] || continue
        if [[ ! -f $work/b/$name ]]; then
            problem "$name: made by the first run only"
            continue
        fi
        cmp -s "$work/a/$name" "$work/b/$name" && continue
        problem "$name differs between the two runs"
        members "$work/a/$name" "$work/diff/a/$name"
        members "$work/b/$name" "$work/diff/b/$name"
        echo "--- members of $name that differ:"
        diff -r "$work/diff/a/$name" "$work/diff/b/$name" | grep -v '^[<>]' | head -n 40
        diff -r "$work/diff/a/$name" "$work/diff/b/$name" | grep '^[<>]' | head -n 40
    done
    # diffoscope says where inside a member the bytes differ; it is large,
    # so it comes only when needed.
    if install_missing release-check diffoscope-minimal >/dev/null; then
        for name in $(cd "$work/a" && ls); do
            if [[ $name == SHA256SUMS || ! -f $work/b/$name ]] || cmp -s "$work/a/$name" "$work/b/$name"; then continue; fi
            echo "--- diffoscope $name"
            diffoscope --text - --max-text-report-size 20000 "$work/a/$name" "$work/b/$name"
        done
    fi
fi

release=$work/a
deb=$(find "$release" -name 'vektor_*_amd64.deb')
zip32=$(find "$release" -name 'vektor-*-win32.zip')
zip64=$(find "$release" -name 'vektor-*-win64.zip')
tarball=$(find "$release" -name 'vektor-*.tar.gz')
arm64=$(find "$release" -name 'vektor_*_arm64.deb')
armhf=$(find "$release" -name 'vektor_*_armhf.deb')
i386=$(find "$release" -name 'vektor_*_i386.deb')
for file in deb zip64 zip32 tarball arm64 armhf i386; do
    [[ -n ${!file} ]] || { problem "tools/release made no $file"; finish; }
done

# --- The version in one place ---------------------------------------------
say "versions"
version=$(tar -xOzf "$tarball" --wildcards --no-wildcards-match-slash '*/CMakeLists.txt' |
    sed -n 's/^project(vektor VERSION \([0-9.]*\) .*/\1/p')
echo "  CMakeLists.txt: $version"
for expected in "vektor_${version}-1_amd64.deb" "vektor_${version}-1_arm64.deb" \
    "vektor_${version}-1_armhf.deb" "vektor_${version}-1_i386.deb" \
    "vektor-${version}-win64.zip" "vektor-${version}-win32.zip" "vektor-${version}.tar.gz"; do
    [[ -f $release/$expected ]] || problem "no $expected among: $(cd "$release" && echo *)"
done
# The packages' own version, less the Debian revision, is the source's.
for package in "$deb" "$arm64" "$armhf" "$i386"; do
    package_version=$(dpkg-deb -f "$package" Version)
    [[ ${package_version%-*} == "$version" ]] ||
        problem "$(basename "$package") has the version $package_version, not $version-REVISION"
done
echo "  packages: $(dpkg-deb -f "$deb" Version)"
export TZ=UTC
date=$(git log -1 --format=%cd --date=format-local:%Y-%m-%d HEAD)
echo "  last commit: $date"

# version_check NAME EXPECTED COMMAND...: the command prints the line
# "vektor EXPECTED" (a CR before its LF allowed: vektor.exe) and nothing
# else, and ends with status 0.
version_check() {
    local name=$1 expected=$2 printed status
    shift 2
    printed=$("$@" </dev/null 2>&1)
    status=$?
    printed=${printed%$'\r'}
    if [[ $printed != "vektor $expected" || $status -ne 0 ]]; then
        problem "$name: --version printed '$printed' (status $status), not 'vektor $expected'"
    else
        echo "  $name: --version prints 'vektor $expected'"
    fi
}

# --- 2. The amd64 package -----------------------------------------------------
say "the amd64 package"
lintian_check() {
    local package=$1 log
    log=$work/lintian-$(basename "$package").txt
    lintian --display-info "$package" >"$log" 2>&1
    local status=$?
    grep -v 'running with root privileges' "$log"
    if grep -q '^E: ' "$log"; then
        problem "lintian reports errors for $(basename "$package")"
    elif ((status > 1)); then
        problem "lintian could not check $(basename "$package") (status $status)"
    else
        echo "  lintian: no errors for $(basename "$package") ($(grep -c '^W: ' "$log") warnings)"
    fi
}
lintian_check "$deb"

installed_before=no
dpkg-query -W -f='${Status}' vektor 2>/dev/null | grep -q 'install ok installed' && installed_before=yes
if dpkg -i "$deb"; then
    transcript "dpkg-installed /usr/bin/vektor" /usr/bin/vektor
    # The installed package's version, less its Debian revision.
    installed=$(dpkg-query -W -f='${Version}' vektor)
    version_check "dpkg-installed /usr/bin/vektor (package $installed)" "${installed%-*}" /usr/bin/vektor --version
    page=$(man -w vektor 2>/dev/null)
    if [[ $page != /usr/share/man/man1/vektor.1.gz ]]; then
        problem "man -w vektor gives '$page', not /usr/share/man/man1/vektor.1.gz"
    else
        th=$(zcat "$page" | grep '^\.TH ')
        [[ $th == ".TH VEKTOR 1 $date \"vektor $version\""* ]] ||
            problem "the installed manual's title line is '$th'; expected date $date and version $version"
        echo "  man finds $page: $th"
    fi
else
    problem "dpkg -i $deb failed"
fi

# --- 2. The zips under Wine ---------------------------------------------------
# windows_zip BITS ZIP: the zip of the 32-bit or 64-bit build, met as a
# Windows user meets it, under the Wine of its width.
windows_zip() {
    local bits=$1 zip=$2 unzipped=$work/zip$1 top listing text
    say "the win$bits zip"
    mkdir -p "$unzipped"
    if ! unzip -q "$zip" -d "$unzipped"; then
        problem "$zip does not unpack"
        return
    fi
    top=$(basename "$zip" .zip)
    listing=$(cd "$unzipped" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
    [[ $listing == "./$top/LICENSE.txt ./$top/README.txt ./$top/vektor.exe ./$top/vektor.txt " ]] ||
        problem "the win$bits zip holds: $listing"
    # Plain ASCII text with CR LF line ends, for any Windows editor and code
    # page, and the manual and README.txt in Windows terms: no Linux-only
    # command or path (echo $?, printf, /usr/share, ...), the exit status
    # shown with %ERRORLEVEL% and $LASTEXITCODE.
    bash tests/package/windows_texts.sh "$unzipped/$top" ||
        problem "the text files of the win$bits zip (above)"
    grep -q "vektor $version" "$unzipped/$top/vektor.txt" 2>/dev/null ||
        problem "the win$bits zip's vektor.txt does not name vektor $version"
    [[ $listing == *vektor.txt* ]] && echo "  unpacks into $top/: $listing"

    local exe=$unzipped/$top/vektor.exe triple objdump
    # Address space layout randomisation and data execution prevention,
    # read from the image's headers by the Windows tests' own check.
    if [[ $bits == 64 ]]; then triple=x86_64-w64-mingw32; else triple=i686-w64-mingw32; fi
    if ! objdump=$(command -v "$triple-objdump"); then
        problem "$triple-objdump is missing although its compiler was installed"
    elif ! VEKTOR_WIN_DIR=$work/wine$bits VEKTOR_SKIP_REASON= bash tests/windows/image.sh "$objdump" "$exe" "$bits"; then
        problem "vektor.exe of the win$bits zip lacks a flag Windows needs for ASLR and DEP, or is not a $bits-bit console image"
    fi

    # The Windows tests' wiring: their Wine prefix script and their case
    # runner, which compares vektor.exe with a Linux build, here the package's.
    # The 64-bit build runs under Wine's 64-bit loader.
    local wine wineserver arch=win$bits
    wine=$(command -v wine) wineserver=$(command -v wineserver)
    [[ $bits == 64 && -x /usr/lib/wine/wine64 ]] && wine=/usr/lib/wine/wine64
    if [[ -z $wine || -z $wineserver ]]; then
        problem "wine is missing although .ci/windows-deps.sh ran"
    elif [[ ! -x /usr/bin/vektor ]]; then
        problem "no installed Linux build to compare vektor.exe with"
    else
        # The Wine environment stays inside the subshell, and with it the
        # problems it records: its status says whether there were any.
        local before=${#failures[@]}
        (
            export VEKTOR_WIN_DIR=$work/wine$bits VEKTOR_WINE=$wine VEKTOR_WINESERVER=$wineserver VEKTOR_SKIP_REASON=
            export WINEPREFIX=$work/wine$bits/wineprefix WINEARCH=$arch WINEDEBUG=-all
            export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe,winedbg.exe='
            unset DISPLAY WAYLAND_DISPLAY
            mkdir -p "$VEKTOR_WIN_DIR"
            bash tests/windows/prefix.sh start
            status=$?
            if ((status == 0)); then
                for mode in pipe file; do
                    bash tests/windows/case.sh /usr/bin/vektor "$exe" size3 $mode - '3\n3\n1\n2\n\n' ||
                        problem "vektor.exe from the win$bits zip: size-3 dialogue ($mode) not as on Linux"
                done
                bash tests/windows/case.sh /usr/bin/vektor "$exe" abc pipe 'EInOutError: Invalid numeric input' 'abc\n' ||
                    problem "vektor.exe from the win$bits zip: the report of a malformed number not as on Linux"
                version_check "vektor.exe from the win$bits zip under Wine" "$version" "$wine" "$exe" --version
                # The usage points a Windows user to the manual in the zip.
                if "$wine" "$exe" --help </dev/null 2>&1 | grep -q '^Manual: vektor.txt'; then
                    echo "  vektor.exe from the win$bits zip under Wine: --help names vektor.txt"
                else
                    problem "vektor.exe from the win$bits zip: --help does not name vektor.txt"
                fi
            elif ((status == 77)); then
                echo "  SKIPPED: the $bits-bit vektor.exe cannot be run under Wine on this machine (see above)"
            else
                problem "the $bits-bit Wine prefix could not be made"
            fi
            bash tests/windows/prefix.sh stop
            ((${#failures[@]} == before))
        ) || failures+=("vektor.exe of the win$bits zip under Wine (see above)")
    fi
}
windows_zip 64 "$zip64"
windows_zip 32 "$zip32"

if [[ $installed_before == no ]]; then
    dpkg -r vektor >/dev/null || problem "dpkg -r vektor failed"
fi

# --- 2. The source archive ---------------------------------------------------
say "the source archive"
unpacked=$work/source
rm -rf "$unpacked" && mkdir -p "$unpacked"
if ! tar -xzf "$tarball" -C "$unpacked"; then
    problem "$tarball does not unpack"
else
    tree=$unpacked/$(basename "$tarball" .tar.gz)
    # The README's command that builds and starts the program: the build
    # with its output in a log, then the program on the transcript.
    command=$(grep -m 1 '^cmake .*&& *\./[^ ]*vektor$' "$tree/README.md")
    if [[ -z $command ]]; then
        problem "the README in the source archive has no command that builds and starts vektor"
    else
        build=${command% && *} program=${command##* && }
        echo "  in $tree: $build"
        if (cd "$tree" && bash -c "$build") >"$work/source-build.log" 2>&1; then
            echo "  then: $program"
            transcript "source archive, README's command" bash -c "cd '$tree' && $program"
        else
            tail -n 40 "$work/source-build.log"
            problem "the README's command does not build vektor from the source archive"
        fi
    fi
fi

# --- 2. The other machines' packages -----------------------------------------
# foreign DEB QEMU: lintian, then the package's vektor, unpacked (nothing of
# another machine is installed), under the emulator of its machine.
foreign() {
    local package=$1 emulator=$2 name qemu dir
    name=$(dpkg-deb -f "$package" Architecture)
    say "the $name package"
    lintian_check "$package"
    dir=$work/$name
    if ! dpkg -x "$package" "$dir"; then
        problem "dpkg -x $package failed"
    elif ! qemu=$(command -v "$emulator"); then
        problem "$emulator is missing although qemu-user-static was installed"
    else
        transcript "$name package's vektor under $emulator" "$qemu" "$dir/usr/bin/vektor"
        version_check "$name package's vektor under $emulator" "$(dpkg-deb -f "$package" Version | sed 's/-[^-]*$//')" "$qemu" "$dir/usr/bin/vektor" --version
    fi
}
foreign "$arm64" qemu-aarch64-static
foreign "$armhf" qemu-arm-static
foreign "$i386" qemu-i386-static

# --- The hardening of the Linux release executables ---------------------------
say "hardening of the Linux packages' vektor"
bash .ci/hardening-release.sh "$release" "$work/hardening" || problem "a Linux release executable lacks hardening (above)"

finish
