# shellcheck shell=bash
# The shell library of vektor's scripts (.ci/, tools/, the package tests),
# sourced by each: messages and failing, the table of machines and what each
# kind of build needs from it, installing packages, and checks.  A script
# sets script_name (the word before its messages) first, and may set started
# (the seconds at which its run began, for say).  Every script runs with
# set -euo pipefail; one that collects its problems and reports them all at
# the end says so in its first lines.

lib_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
: "${script_name:=vektor}" "${started:=$SECONDS}"

# --- Messages and failing ---------------------------------------------------

# say TEXT...: the heading of a step, "== NAME: TEXT (Ns)", N the seconds
# since the run began.
say() { printf '\n== %s: %s (%ds)\n' "$script_name" "$*" $((SECONDS - started)); }

# fail TEXT...: says why and ends the script with status 1.
fail() {
    echo "$script_name: FAILED: $*" >&2
    exit 1
}

# skip TEXT...: says what is missing and ends with status 77, which the
# tests' CTest properties report as skipped.
skip() {
    echo "SKIPPED: $*"
    exit 77
}

# problem TEXT...: records a failure and goes on; problems_end, at the end,
# lists them and fails when there was one.
problems=()
problem() {
    echo "$script_name: FAILED: $*" >&2
    problems+=("$*")
}
problems_end() {
    if ((${#problems[@]} > 0)); then
        echo "$script_name: ${#problems[@]} problem(s):" >&2
        printf '  %s\n' "${problems[@]}" >&2
        exit 1
    fi
}

# --- The table of machines --------------------------------------------------
# tools/machines.txt, or the table that VEKTOR_MACHINES names: its first line
# that is not a comment names the columns, and the fields of every line are
# separated by "|".  Fields are taken by their column's name.
machines_file=${VEKTOR_MACHINES:-$lib_root/tools/machines.txt}

# machine_field COLUMN[,COLUMN...] [COLUMN=PATTERN | COLUMN!=PATTERN ...]:
# those columns, separated by tabs, of each line whose fields match (or do
# not match) the shell patterns.
machine_field() {
    local line field i want condition name value
    local -a fields columns=() wanted
    local -A at=()
    IFS=, read -r -a wanted <<<"$1"
    shift
    while IFS= read -r line; do
        [[ $line == '#'* || -z ${line// /} ]] && continue
        IFS='|' read -r -a fields <<<"$line"
        for i in "${!fields[@]}"; do
            field=${fields[$i]#"${fields[$i]%%[! ]*}"}
            fields[$i]=${field%"${field##*[! ]}"}
        done
        if ((${#columns[@]} == 0)); then
            columns=("${fields[@]}")
            for i in "${!columns[@]}"; do at[${columns[$i]}]=$i; done
            for want in "${wanted[@]}" "${@%%=*}"; do
                [[ -n ${at[${want%!}]+x} ]] || fail "no column '${want%!}' in $machines_file"
            done
            continue
        fi
        for condition in "$@"; do
            name=${condition%%=*} value=${condition#*=}
            field=${fields[${at[${name%!}]}]}
            # shellcheck disable=SC2053 # the value is a pattern
            if [[ $name == *! ]]; then [[ $field != $value ]]; else [[ $field == $value ]]; fi || continue 2
        done
        line=
        for want in "${wanted[@]}"; do line+=${line:+$'\t'}${fields[${at[$want]}]}; done
        printf '%s\n' "$line"
    done <"$machines_file"
}

# The Linux machines that run under qemu here, slowest first.
cross_presets() { machine_field preset system=linux 'runner=qemu-*'; }

# --- What each kind of build needs (Debian packages) -------------------------
needs_tests=(cmake g++ make libgtest-dev)
needs_format=(clang-format-14)
# lintian for package.lintian; groff-base and man-db for the manual's checks;
# dpkg-dev (dpkg-shlibdeps) and file for CPack's Debian generator; binutils
# for strip and readelf; gzip for the manual and changelog.
needs_package=(lintian groff-base man-db dpkg-dev file binutils gzip)
# clang and its sanitizer and libFuzzer runtimes, llvm-symbolizer.
needs_reliability=(cmake make g++ libgtest-dev clang libclang-rt-14-dev llvm)
# Google Benchmark, callgrind, wall time, peak memory, system calls, the
# static floor program, and nm and file for what the binary carries.
needs_bench=(libbenchmark-dev valgrind hyperfine time strace gcc libc6-dev binutils file)
# The static analysis of src/ (.ci/static-analysis.sh).
needs_analysis=(cmake make g++ clang-tidy-14 cppcheck)
# The coverage report of src/ (.ci/coverage.sh).
needs_coverage=(cmake make g++ libgtest-dev gcovr)
# The instruction guard (.ci/bench-guard.sh): the builds, callgrind, the
# floor program.
needs_guard=(cmake g++ make valgrind gcc libc6-dev binutils file)
# The WebAssembly build (wasm32) and its tests: Emscripten, Node.js, and
# Chromium for the browser test; the npm of needs_npm where nodejs brings no
# npm of its own (Debian's does not, NodeSource's does), for the page's
# packages.
needs_web=(emscripten nodejs chromium libgtest-dev)
needs_npm() { command -v npm >/dev/null || echo npm; }
# release_native_needs: "COMMAND PACKAGE WHAT-FOR" for each tool that
# tools/release needs on this machine alone (--native-only); needs_release,
# their packages.
release_native_needs() {
    cat <<'NEEDS'
git git reads the commit
cmake cmake configures and builds
cpack cmake makes the packages
make make runs the builds
g++ g++ compiles vektor for this machine
gzip gzip compresses the manual, the changelog and the source archive
groff groff-base renders the manual
tar tar packs the source archive
dpkg dpkg names the architecture of this machine
dpkg-shlibdeps dpkg-dev computes the dependencies of the package
file file finds the programs to package
strip binutils strips the packaged programs
sha256sum coreutils writes SHA256SUMS
realpath coreutils resolves OUTDIR
NEEDS
}
mapfile -t needs_release < <(release_native_needs | awk '!seen[$2]++ { print $2 }')

# The compilers of the machines that run under qemu, and qemu; GoogleTest's
# sources, which each cross build compiles for its machine.
needs_cross() {
    printf '%s\n' qemu-user-static libgtest-dev
    machine_field package system=linux 'runner=qemu-*'
}
# The Windows compilers, and Wine (the i386 parts need dpkg's i386
# architecture, which .ci/windows-deps.sh adds).
needs_windows() {
    machine_field package system=windows
    printf '%s\n' wine wine64 wine32:i386 wine32-preloader:i386
}

# release_cross_needs: "COMMAND PACKAGE WHAT-FOR" for each tool that the full
# release needs beyond --native-only, from the table's release column.  A
# command given as a|b|c is found under any of its names.
release_cross_needs() {
    local debian triple package release system
    if [[ -n $(machine_field preset release=zip) ]]; then
        echo "zip zip packs the Windows and web zips"
    fi
    while read -r debian triple package release system; do
        if [[ $system == emscripten ]]; then
            echo "em++ $package builds vektor.js of the $debian zip"
            echo "node nodejs runs Emscripten and the $debian zip's tests"
            # NodeSource's nodejs brings npm, Debian's does not.
            command -v npm >/dev/null || echo "npm npm installs xterm.js for the $debian zip's page"
        elif [[ $release == zip ]]; then
            echo "$triple-g++|$triple-g++-win32|$triple-g++-posix $package builds vektor.exe of the $debian zip"
        else
            echo "$triple-g++ $package builds the $debian package"
        fi
    done < <(machine_field debian,triple,package,release,system runner!=native release!=no)
}

# optional_tools: shell patterns of the commands that only the optional
# builds need (the cross compilers, MinGW, Wine, qemu, zip): hidden from
# PATH, they make a machine that has only what README's test line installs.
optional_tools() {
    local triple
    printf '%s\n' zip 'wine*' 'qemu-*'
    for triple in $(machine_field triple runner!=native); do
        echo "$triple-*"
    done
}

# --- Packages ---------------------------------------------------------------

# install_missing NAME PACKAGE... installs those of the Debian packages that
# are not installed yet; apt-get update runs only when something is missing.
# Needs root (CI runs as root) or sudo.
install_missing() {
    local name=$1 p
    shift
    local missing=()
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
            [[ " ${missing[*]} " == *" $p "* ]] || missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        echo "$name: all present ($*)"
        return 0
    fi
    echo "$name: installing ${missing[*]}"
    local apt=()
    [ "$(id -u)" -eq 0 ] || apt=(sudo)
    # eatmydata (where installed) spares dpkg its many syncs to disk.
    apt+=(env DEBIAN_FRONTEND=noninteractive)
    ! command -v eatmydata >/dev/null || apt+=(eatmydata)
    apt+=(apt-get -o DPkg::Lock::Timeout=300)
    "${apt[@]}" update -qq
    "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# --- Checks -----------------------------------------------------------------

# The size-3 dialogue, byte for byte, in the files that the end-to-end tests
# build in too.
transcript_in=$lib_root/tests/e2e/size3.in
transcript_out=$lib_root/tests/e2e/size3.out

# transcript DIR COMMAND...: the command, started in DIR/run and fed the
# size-3 input through a pipe, writes exactly its output, nothing on standard
# error, and ends with status 0.  Says what differs and returns 1 otherwise;
# the files stay in DIR.
transcript() {
    local dir=$1 status=0
    shift
    mkdir -p "$dir/run"
    cp "$transcript_out" "$dir/expected.out"
    (cd "$dir/run" && cat "$transcript_in" | "$@") >"$dir/actual.out" 2>"$dir/actual.err" || status=$?
    if ! cmp -s "$dir/expected.out" "$dir/actual.out"; then
        echo "expected:" && od -c "$dir/expected.out"
        echo "actual:" && od -c "$dir/actual.out" | head -n 20
        echo "$*: standard output is not the size-3 transcript (files in $dir)" >&2
        return 1
    elif [[ -s $dir/actual.err ]]; then
        cat "$dir/actual.err"
        echo "$*: wrote to standard error" >&2
        return 1
    elif ((status != 0)); then
        echo "$*: exit status $status, not 0" >&2
        return 1
    fi
    echo "  $*: the size-3 transcript, byte for byte, status 0"
}

# project_version [CMAKELISTS]: the version that project() in the top
# CMakeLists.txt gives (from standard input with "-").
project_version() {
    local file=${1:-$lib_root/CMakeLists.txt} version
    version=$(sed -n 's/^project(vektor VERSION \([0-9.]*\) .*/\1/p' "$file")
    [[ -n $version ]] || fail "no project(vektor VERSION ...) line in $file"
    echo "$version"
}

# path_without DIR PATTERN...: fills DIR with links to every command on PATH
# except those whose names match a PATTERN, and prints DIR: a PATH on which
# those commands are missing, as on a machine without their packages.  The
# first command of a name on PATH is the one linked, as the shell finds it.
path_without() {
    local dir=$1 entry file name pattern
    shift
    rm -rf "$dir" && mkdir -p "$dir"
    local -A seen=()
    local targets=()
    local IFS=:
    for entry in $PATH; do
        [[ -d $entry ]] || continue
        for file in "$entry"/*; do
            name=${file##*/}
            [[ -z ${seen[$name]+x} && -x $file && ! -d $file ]] || continue
            seen[$name]=1
            for pattern in "$@"; do
                # shellcheck disable=SC2254 # a pattern
                case $name in $pattern) continue 2 ;; esac
            done
            targets+=("$file")
        done
    done
    ((${#targets[@]} == 0)) || ln -s -t "$dir" -- "${targets[@]}"
    printf '%s\n' "$dir"
}

# --- The release files --------------------------------------------------------
# (tools/release makes them, .ci/release-check.sh checks them.)

# release_file DEBIAN RELEASE VERSION: the name of the file that tools/release
# makes for a machine of the table (its debian and release columns).
release_file() {
    if [[ $2 == zip ]]; then echo "vektor-$3-$1.zip"; else echo "vektor_$3-1_$1.deb"; fi
}
