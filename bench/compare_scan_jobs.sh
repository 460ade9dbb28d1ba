#!/bin/bash
# The five scan jobs as whole processes beside the EMBOSS command of each, on one random DNA FASTA file,
# doing the same work: each side reads the file, does the job and writes its result to a file in the same
# folder (buffered, no sync to disk).
#
# Usage: bench/compare_scan_jobs.sh [build folder (default: build)] [length (default: 50000000)]
# Ours is bench_scan_job: the file read as the program opens it (ReadSequenceFile), then the job as its
# command runs it, then its result written as the peer writes its own: a line per hit for the two searches
# (fuzznuc's report), for ORFs the proteins of the longest frame of each stop on both strands (getorf -find 1:
# from the first start after a stop to that stop; the two sets of ORFs are compared), the six frames and the
# reverse complement as FASTA (transeq, revseq). Each job and its EMBOSS command run in turn, five rounds, the
# order alternating; the medians of wall and processor time (user + system of the process, from the shell's
# `time`) are printed side by side with the ratios (goal: ours at least 5x faster in wall time), then the
# in-memory figures on one thread. Builds and installs nothing: without EMBOSS it prints the in-memory figures
# alone.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
length=${2:-50000000}
bench=$build/bench/bench_scan_job
if [ ! -x "$bench" ]; then
    echo "no $bench: build the bench_scan_job target first (cmake --build $build --target bench_scan_job)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fasta=$work/random.fa
"$bench" write "$fasta" "$length"
cat "$fasta" >/dev/null # in the page cache for both sides

jobs=(exact6 mismatch20 orfs300 sixframes revcomp)
declare -A title=(
    [exact6]="exact 6-mer GAATTC"
    [mismatch20]="20-mer, 2 mismatches, both strands"
    [orfs300]="ORFs >= 300 nt, both strands, proteins"
    [sixframes]="six-frame translation"
    [revcomp]="reverse complement"
)
declare -A peer=(
    [exact6]="fuzznuc -pattern GAATTC -pmismatch 0 -complement N"
    [mismatch20]="fuzznuc -pattern GATTACAGGCTTAACGTCCA -pmismatch 2 -complement Y"
    [orfs300]="getorf -minsize 300 -find 1"
    [sixframes]="transeq -frame 6"
    [revcomp]="revseq"
)

emboss() {
    local out=$work/$1.emboss
    case $1 in
    exact6 | mismatch20)
        # shellcheck disable=SC2086
        ${peer[$1]} -sequence "$fasta" -rformat excel -outfile "$out" -auto
        ;;
    *)
        # shellcheck disable=SC2086
        ${peer[$1]} -sequence "$fasta" -outseq "$out" -auto
        ;;
    esac
}

ours() { "$bench" "$1" "$fasta" "$work/$1.ours"; }

# Wall-clock and processor seconds of one command ("wall cpu"), its output kept in $work/last.
timed() {
    local TIMEFORMAT='%R %U %S'
    local times
    times=$({ time "$@" >"$work/last" 2>/dev/null; } 2>&1)
    awk -v t="$times" 'BEGIN { split(t, f, " "); printf "%.4f %.4f", f[1], f[2] + f[3] }'
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

have_emboss=1
for tool in fuzznuc getorf transeq revseq; do
    command -v "$tool" >/dev/null 2>&1 || have_emboss=0
done

mb=$(awk -v n="$length" 'BEGIN { printf "%.1f", n / 1e6 }')
if [ "$have_emboss" = 1 ]; then
    declare -A oursWall oursCpu embWall embCpu count
    for round in 1 2 3 4 5; do
        for job in "${jobs[@]}"; do
            if [ $((round % 2)) = 1 ]; then
                read -r ow oc <<<"$(timed ours "$job")"
                count[$job]=$(awk '{ print $2 }' "$work/last")
                read -r ew ec <<<"$(timed emboss "$job")"
            else
                read -r ew ec <<<"$(timed emboss "$job")"
                read -r ow oc <<<"$(timed ours "$job")"
            fi
            oursWall[$job]="${oursWall[$job]:-} $ow"
            oursCpu[$job]="${oursCpu[$job]:-} $oc"
            embWall[$job]="${embWall[$job]:-} $ew"
            embCpu[$job]="${embCpu[$job]:-} $ec"
        done
    done
    echo "== Whole process on $mb Mb of random DNA (FASTA, lines of 60), result written to a file," \
        "median of 5 alternating runs (load average $(cut -d' ' -f1 /proc/loadavg))"
    printf "%-40s %21s   %-66s %21s %15s\n" "job" "ours: wall, processor" "EMBOSS" "wall, processor" "ratio: wall cpu"
    for job in "${jobs[@]}"; do
        # shellcheck disable=SC2086
        ow=$(median ${oursWall[$job]})
        # shellcheck disable=SC2086
        oc=$(median ${oursCpu[$job]})
        # shellcheck disable=SC2086
        ew=$(median ${embWall[$job]})
        # shellcheck disable=SC2086
        ec=$(median ${embCpu[$job]})
        awk -v n="${title[$job]}" -v ow="$ow" -v oc="$oc" -v p="${peer[$job]}" -v ew="$ew" -v ec="$ec" 'BEGIN {
            r = ew / ow
            printf "%-40s %7.3f s, %7.3f s   %-66s %7.3f s, %7.3f s  %5.1fx %5.1fx  %s\n", n, ow, oc, p, ew, ec, r, ec / oc,
                (r >= 5 ? "(goal 5x met)" : "(goal 5x NOT met)")
        }'
    done
    # The ORFs of both sides as sets of (first, last, strand, protein); the titles differ in name only.
    orfs() {
        awk '/^>/ { if (key != "") print key "\t" seq; match($0, /\[[0-9]+ - [0-9]+\]/); key = substr($0, RSTART, RLENGTH)
                    key = key ($0 ~ /REVERSE SENSE/ ? " R" : " F"); seq = ""; next }
             { sub(/\r$/, ""); seq = seq $0 } END { if (key != "") print key "\t" seq }' "$1" | sort
    }
    if cmp -s <(orfs "$work/orfs300.ours") <(orfs "$work/orfs300.emboss"); then same="the same ORFs and proteins"; else same="ORFs that DIFFER"; fi
    echo "Counts: ours exact ${count[exact6]} hits (fuzznuc $(($(wc -l <"$work/exact6.emboss") - 1))), 2 mismatches" \
        "${count[mismatch20]} hits (fuzznuc $(($(wc -l <"$work/mismatch20.emboss") - 1)), both strands counted apart)," \
        "ORFs ${count[orfs300]} (getorf $(grep -c '^>' "$work/orfs300.emboss"): $same), ${count[sixframes]} residues," \
        "${count[revcomp]} letters."
else
    echo "EMBOSS (fuzznuc, getorf, transeq, revseq) is not installed; to compare, install it: apt-get install emboss"
fi
echo "== In memory"
"$bench" memory "$fasta"
