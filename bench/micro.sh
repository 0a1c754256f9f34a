#!/usr/bin/env bash
# The microbenchmarks with interleaved repetitions, and from the medians of
# CPU time (in ns, every benchmark's unit) each vektor routine's speed-up over
# its library routine, against the targets.  bench/README.md tells more:
#
#   bench/micro.sh path/to/console_bench
set -euo pipefail
# The whole run first: a benchmark program that fails ends the script before
# any verdict is printed.
csv=$("${1:?usage: bench/micro.sh path/to/console_bench}" --benchmark_repetitions=10 --benchmark_min_time=0.2 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
awk -F, '$1 ~ /_median"$/ { gsub(/"|_median/, "", $1); ns[$1] = $4 }
    function row(ours, theirs, target) {
        printf "%-32s %10.1f ns   %-30s %10.1f ns   %5.2fx", ours, ns[ours], theirs, ns[theirs], ns[theirs] / ns[ours]
        if (target) printf "   (target >= %d: %s)", target, (ns[theirs] >= target * ns[ours] ? "met" : "MISSED")
        print ""
    }
    END {
        print "medians of CPU time over 10 interleaved repetitions; ratio = library / vektor"
        row("BM_ParseReal/mix", "BM_strtold/mix", 3)
        row("BM_ParseReal/mix", "BM_from_chars_double/mix")
        split("short digits19 digits64 exponents", sets, " ")
        for (i = 1; i <= 4; i++) row("BM_ParseReal/" sets[i], "BM_strtold/" sets[i])
        row("BM_FormatFixedOrExponent_8_2", "BM_snprintf_8_2Lf", 3)
        row("BM_FormatFixedOrExponent_exponent", "BM_snprintf_2Le")
        row("BM_ParseInteger", "BM_strtol")
        row("BM_ReadInteger_buffered", "BM_strtol_buffered")
        row("BM_ReadReal_buffered", "BM_strtold_buffered")
        printf "SortVector, 100 random values: %.1f ns a sort (of which the copy of the values: %.1f ns)\n",
            ns["BM_SortVector_100_random"], ns["BM_copy_100"]
    }' <<<"$csv"
