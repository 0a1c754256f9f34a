#!/usr/bin/env bash
# Runs one dialogue on the Linux build and on vektor.exe under Wine, with the
# same standard input and the same kind of standard streams, and compares:
# standard output byte for byte, the exit status, and the failure report with
# only its module name and offset set aside.  For vektor.exe the report must
# name the module vektor.exe and have the three-line form.
#   case.sh LINUX_EXE WINDOWS_EXE NAME MODE REPORT INPUT
# MODE, how standard input and output are connected:
#   pipe, file, pipe-file, file-pipe   input, output: pipes or files
#   merged     input from a file, output and error to the same file
#   null       input from a file, output to the null device (a character
#              device on both systems)
#   gone       output to a pipe whose reader has gone: a write fails, with
#              error numbers that differ between the systems (set aside)
#   winpipe    a Windows parent (pipe_feeder.exe) makes the pipes: the end of
#              the input is a broken pipe; on Linux as pipe
#   out-null, out-event   that parent hands over no standard output: a null
#              handle, or an event, no file (Wine gives the child a null
#              handle); on Linux standard output is closed
#   in-write-end   it hands over the writing end of the input pipe, so that
#              a read fails; on Linux a file opened for writing only (error
#              numbers set aside)
# REPORT and INPUT as cases.txt has them; a report means status 1, "-"
# status 0 and nothing on standard error.
source "$(dirname "$0")/common.sh"
skip_unless_usable

linux_exe=$1 windows_exe=$2 name=$3 mode=$4 report=$5 input=${6-}
[[ -x $linux_exe ]] || fail "the Linux build $linux_exe is missing"
[[ -f $windows_exe ]] || fail "vektor.exe was not built ($windows_exe)"

# Longer than any case takes, also under an emulated Wine.
readonly limit=120

work=$VEKTOR_WIN_DIR/cases/$name.$mode
rm -rf "$work"
mkdir -p "$work" || fail "cannot make $work"
cd "$work" || fail "cannot enter $work"

# Size 100 with the values 100, 99.5, ..., 50.5: prompts and listings well
# beyond one 128-byte buffer.
gen_size100() {
    local i
    printf '100\n'
    for ((i = 200; i > 100; --i)); do printf '%d.%d\n' $((i / 2)) $((i % 2 * 5)); done
    printf '\n'
}

# An answer line of 300 bytes: the rest after the number spans three buffers.
gen_long_line() { printf '2 %s\n7\n-3\n\n' "$(printf 'x%.0s' {1..298})"; }

if [[ $input == @* ]]; then
    "gen_${input#@}" >in.bin || fail "no input generator ${input#@}"
else
    printf '%b' "$input" >in.bin
fi

# run TAG PROGRAM...: TAG.out, TAG.err and TAG.status, in the mode's wiring
# (cat writes the input into a pipe, or reads the output from one).
run() {
    local tag=$1 status sink
    shift
    local -a cmd=(timeout "$limit" "$@")
    : >"$tag.out"
    : >"$tag.err"
    # shellcheck disable=SC2002
    case $mode in
        pipe) cat in.bin | "${cmd[@]}" 2>"$tag.err" | cat >"$tag.out"; status=${PIPESTATUS[1]} ;;
        file) "${cmd[@]}" <in.bin >"$tag.out" 2>"$tag.err"; status=$? ;;
        pipe-file) cat in.bin | "${cmd[@]}" >"$tag.out" 2>"$tag.err"; status=${PIPESTATUS[1]} ;;
        file-pipe) "${cmd[@]}" <in.bin 2>"$tag.err" | cat >"$tag.out"; status=${PIPESTATUS[0]} ;;
        merged) "${cmd[@]}" <in.bin >"$tag.out" 2>&1; status=$? ;;
        null) "${cmd[@]}" <in.bin >/dev/null 2>"$tag.err"; status=$? ;;
        closed-out) "${cmd[@]}" <in.bin >&- 2>"$tag.err"; status=$? ;;
        write-only-in)
            cp in.bin "$tag.in"
            "${cmd[@]}" 0>>"$tag.in" 2>"$tag.err" | cat >"$tag.out"
            status=${PIPESTATUS[0]}
            ;;
        gone)
            exec {sink}> >(true)
            wait $!
            "${cmd[@]}" <in.bin 2>"$tag.err" 1>&"$sink"
            status=$?
            exec {sink}>&-
            ;;
        *) fail "unknown mode $mode" ;;
    esac
    echo "$status" >"$tag.status"
    ((status != 124)) || fail "$tag run did not end within $limit s"
}

# The modes in which a Windows parent, pipe_feeder.exe, hands vektor.exe its
# streams: the parent runs with files, and the Linux build in a wiring of
# its own.  Wine's drive Z: is the root of the file system.
windows_cmd=("$VEKTOR_WINE" "$windows_exe") linux_mode=$mode windows_mode=$mode
case $mode in
    winpipe) linux_mode=pipe handover=() ;;
    out-*) linux_mode=closed-out handover=("--output=${mode#out-}") ;;
    in-*) linux_mode=write-only-in handover=("--input=${mode#in-}") ;;
esac
if [[ $linux_mode != "$mode" ]]; then
    feeder=$(dirname "$windows_exe")/pipe_feeder.exe
    [[ -f $feeder ]] || fail "pipe_feeder.exe was not built ($feeder)"
    windows_cmd=("$VEKTOR_WINE" "$feeder" "${handover[@]}" "Z:${windows_exe//\//\\}") windows_mode=file
fi
mode=$linux_mode run linux "$linux_exe"
# Where the machine cannot run 32-bit code, Wine runs under qemu's user-mode
# emulator, which now and then dies of a signal inside one of Wine's own
# processes and says so on standard error.  That is the test machine failing,
# not vektor.exe (a fault in the program reaches Wine's handler, never the
# emulator's), so such a run is made again, at most twice; a third emulator
# death fails the case.
for attempt in 1 2 3; do
    mode=$windows_mode run windows "${windows_cmd[@]}"
    grep -qs '^qemu: uncaught target signal' windows.err windows.out || break
    echo "attempt $attempt: the emulator under Wine died ($(grep -hs '^qemu:' windows.err windows.out | head -n 1))"
done

# Shows bytes with their control characters, for the log of a failed case.
show() {
    echo "--- $1 ($(wc -c <"$1") bytes)"
    od -An -c "$1" | head -n 40
}

# The report's first line with the module name and offset set aside, and
# for a failed write the system's error number.
normalise() {
    local number=
    [[ $mode == gone ]] && number='s/^I\/O error [0-9]+\.(\r?)$/I\/O error N.\1/'
    [[ $mode == in-* ]] && number='s/^(I\/O error [0-9]+|File access denied)\.(\r?)$/I\/O error N.\2/'
    sed -E -e 's/(Exception [A-Za-z]+ in module ).* at [0-9A-F]{8}\.(\r?)$/\1MODULE at OFFSET.\2/' \
        ${number:+-e "$number"} "$1" >"$1.norm"
}

linux_status=$(cat linux.status) windows_status=$(cat windows.status)
[[ $linux_status == "$windows_status" ]] ||
    problem "exit status: Linux $linux_status, Windows $windows_status"

# The report inside standard output (merged mode) differs in the module
# name; everything else must be equal.
for stream in out err; do
    normalise linux.$stream
    normalise windows.$stream
    cmp -s linux.$stream.norm windows.$stream.norm || {
        problem "linux.$stream and windows.$stream differ beyond the module name and offset"
        show linux.$stream
        show windows.$stream
    }
done

# The report that vektor.exe itself writes: where it must stand, and its form.
report_file=windows.err
[[ $mode == merged ]] && report_file=windows.out
if [[ $report == - ]]; then
    [[ $windows_status == 0 ]] || problem "Windows exit status $windows_status, expected 0"
    [[ $mode == merged || ! -s windows.err ]] || problem "Windows wrote to standard error"
else
    [[ $windows_status == 1 ]] || problem "Windows exit status $windows_status, expected 1"
    class=${report%%:*} message=
    [[ $report == *:* ]] && message=${report#*: }
    # Merged with standard output, the report follows the last prompt on
    # its line.
    report_differences "$report_file" "$class" "$message" vektor.exe "$([[ $mode == merged ]] && echo after-text)" ||
        problem "the report is not the three lines of the failure report"
fi

if ((${#problems[@]} > 0)); then
    echo "input:"
    show in.bin
    fail "${#problems[@]} difference(s) in case $name ($mode); files in $work"
fi
echo "case $name ($mode): $(wc -c <windows.out) bytes of output, status $windows_status, same as Linux"
