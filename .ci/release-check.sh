#!/usr/bin/env bash
# Release check, run by .ci/run:
#
#   1. tools/release runs twice, into two folders, one after the other and
#      each with its work folder at another path: the two SHA256SUMS must
#      be the same.  Where they differ, the differing files are named and,
#      inside them, the members that differ (with diffoscope, installed
#      only then).
#   2. Each file is met as a user meets it:
#      - this machine's package: lintian without errors; dpkg -i; the installed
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
#      - the packages of the other machines (those tools/machines.txt marks
#        "deb"): lintian without errors; nothing is installed: each one's
#        vektor, unpacked, runs the transcript and prints its version under
#        its emulator.
#   All file names carry the version of the source's CMakeLists.txt.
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

# --- What tools/release and the checks need ---------------------------------
mapfile -t packages < <(release_cross_needs | awk '{ print $2 }')
install_missing release-check "${needs_release[@]}" "${packages[@]}" qemu-user-static lintian man-db || exit 1
for extra in .ci/package-deps.sh .ci/windows-deps.sh; do bash "$extra" || exit 1; done

# transcript_check NAME COMMAND...: the size-3 transcript, a problem where it
# differs.
transcript_check() {
    local name=$1
    shift
    transcript "$work/transcripts/${name//[^A-Za-z0-9.-]/_}" "$@" || problem "$name: not the size-3 transcript (above)"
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
arch=$(dpkg --print-architecture)
deb=$(find "$release" -name "vektor_*_$arch.deb")
tarball=$(find "$release" -name 'vektor-*.tar.gz')
[[ -n $deb && -n $tarball ]] || { problem "tools/release made no $arch package or no source archive"; finish; }

# --- The version in one place ---------------------------------------------
say "versions"
version=$(tar -xOzf "$tarball" --wildcards --no-wildcards-match-slash '*/CMakeLists.txt' | project_version -)
echo "  CMakeLists.txt: $version"
# Every file that tools/machines.txt asks for, named with the version.
debs=("$deb") zips=()
while read -r debian release_as; do
    if [[ $release_as == zip ]]; then
        expected=vektor-$version-$debian.zip
        zips+=("$debian:$release/$expected")
    else
        expected=vektor_$version-1_$debian.deb
        [[ $debian == "$arch" ]] || debs+=("$release/$expected")
    fi
    [[ -f $release/$expected ]] || problem "no $expected among: $(cd "$release" && echo *)"
done < <(machine_field debian,release release!=no)
[[ -f $release/vektor-$version.tar.gz ]] || problem "no vektor-$version.tar.gz among: $(cd "$release" && echo *)"
((${#problems[@]} == 0)) || finish
# The packages' own version, less the Debian revision, is the source's.
for package in "${debs[@]}"; do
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

# --- 2. This machine's package ------------------------------------------------
say "the $arch package"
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
    transcript_check "dpkg-installed /usr/bin/vektor" /usr/bin/vektor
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
# windows_zip NAME ZIP: the zip of the 32-bit or 64-bit build (win32,
# win64), met as a Windows user meets it, under the Wine of its width.
windows_zip() {
    local bits=${1#win} zip=$2 unzipped=$work/zip${1#win} top listing text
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

    local exe=$unzipped/$top/vektor.exe triple runner objdump
    read -r triple runner < <(machine_field triple,runner debian="win$bits")
    # Address space layout randomisation and data execution prevention,
    # read from the image's headers by the Windows tests' own check.
    if ! objdump=$(command -v "$triple-objdump"); then
        problem "$triple-objdump is missing although its compiler was installed"
    elif ! VEKTOR_WIN_DIR=$work/wine$bits VEKTOR_SKIP_REASON= bash tests/windows/image.sh "$objdump" "$exe" "$bits"; then
        problem "vektor.exe of the win$bits zip lacks a flag Windows needs for ASLR and DEP, or is not a $bits-bit console image"
    fi

    # The Windows tests' wiring: their Wine prefix script and their case
    # runner, which compares vektor.exe with a Linux build, here the package's.
    # The 64-bit build runs under Wine's 64-bit loader.
    local wine wineserver arch=win$bits
    wine=$(command -v "$runner" || command -v "/usr/lib/wine/$runner") wineserver=$(command -v wineserver)
    if [[ -z $wine || -z $wineserver ]]; then
        problem "wine is missing although .ci/windows-deps.sh ran"
    elif [[ ! -x /usr/bin/vektor ]]; then
        problem "no installed Linux build to compare vektor.exe with"
    else
        # The Wine environment stays inside the subshell, and with it the
        # problems it records: its status says whether there were any.
        local before=${#problems[@]}
        (
            export VEKTOR_WIN_DIR=$work/wine$bits VEKTOR_WINE=$wine VEKTOR_WINESERVER=$wineserver VEKTOR_SKIP_REASON=
            # A 64-bit prefix, made by the 64-bit loader, runs either build
            # (as the Windows tests' own).
            export VEKTOR_WINEBOOT=$(command -v wine64 || echo /usr/lib/wine/wine64)
            export WINEPREFIX=$work/wine$bits/wineprefix WINEARCH=win64 WINEDEBUG=-all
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
            ((${#problems[@]} == before))
        ) || problems+=("vektor.exe of the win$bits zip under Wine (see above)")
    fi
}
for entry in "${zips[@]}"; do
    windows_zip "${entry%%:*}" "${entry#*:}"
done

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
            transcript_check "source archive, README's command" bash -c "cd '$tree' && $program"
        else
            tail -n 40 "$work/source-build.log"
            problem "the README's command does not build vektor from the source archive"
        fi
    fi
fi

# --- 2. The other machines' packages -----------------------------------------
# foreign DEB: lintian, then the package's vektor, unpacked (nothing of
# another machine is installed), under the emulator of its machine.
foreign() {
    local package=$1 emulator name qemu dir
    name=$(dpkg-deb -f "$package" Architecture)
    emulator=$(machine_field runner system=linux debian="$name")
    say "the $name package"
    lintian_check "$package"
    dir=$work/$name
    if ! dpkg -x "$package" "$dir"; then
        problem "dpkg -x $package failed"
    elif ! qemu=$(command -v "$emulator"); then
        problem "$emulator is missing although qemu-user-static was installed"
    else
        transcript_check "$name package's vektor under $emulator" "$qemu" "$dir/usr/bin/vektor"
        version_check "$name package's vektor under $emulator" "$(dpkg-deb -f "$package" Version | sed 's/-[^-]*$//')" "$qemu" "$dir/usr/bin/vektor" --version
    fi
}
for package in "${debs[@]:1}"; do
    foreign "$package"
done

# --- The hardening of the Linux release executables ---------------------------
say "hardening of the Linux packages' vektor"
bash .ci/hardening-release.sh "$release" "$work/hardening" || problem "a Linux release executable lacks hardening (above)"

finish
