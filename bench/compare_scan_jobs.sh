#!/bin/bash
# The five scan jobs as whole processes beside the EMBOSS command of each, on one random DNA FASTA file.
#
# Usage: bench/compare_scan_jobs.sh [build folder (default: build)] [length (default: 50000000)]
# Ours is bench_scan_job: the file read as the program opens it (ReadSequenceFile), then the job as its
# command runs it. Each job and its EMBOSS command run in turn, five rounds, the order alternating; the
# medians are printed with the ratio (goal: ours at least 5x faster), then the in-memory figures on one
# thread. EMBOSS writes its report or sequences to a file, as it must; ours keeps its result in memory.
# Builds and installs nothing: without EMBOSS it prints the in-memory figures alone.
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
    [orfs300]="ORFs >= 300 nt"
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
    local out=$work/$1.out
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

# Wall-clock seconds of one command, its output kept in $work/last.
timed() {
    local start=$EPOCHREALTIME
    "$@" >"$work/last" 2>/dev/null
    local end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }'
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

have_emboss=1
for tool in fuzznuc getorf transeq revseq; do
    command -v "$tool" >/dev/null 2>&1 || have_emboss=0
done

mb=$(awk -v n="$length" 'BEGIN { printf "%.1f", n / 1e6 }')
if [ "$have_emboss" = 1 ]; then
    declare -A ours emb count
    for round in 1 2 3 4 5; do
        for job in "${jobs[@]}"; do
            if [ $((round % 2)) = 1 ]; then
                o=$(timed "$bench" "$job" "$fasta")
                count[$job]=$(awk '{ print $2 }' "$work/last")
                e=$(timed emboss "$job")
            else
                e=$(timed emboss "$job")
                o=$(timed "$bench" "$job" "$fasta")
            fi
            ours[$job]="${ours[$job]:-} $o"
            emb[$job]="${emb[$job]:-} $e"
        done
    done
    echo "== Whole process on $mb Mb of random DNA (FASTA, lines of 60), median of 5 alternating runs"
    printf "%-36s %9s   %-66s %9s %8s\n" "job" "ours" "EMBOSS" "" "ratio"
    for job in "${jobs[@]}"; do
        # shellcheck disable=SC2086
        o=$(median ${ours[$job]})
        # shellcheck disable=SC2086
        e=$(median ${emb[$job]})
        awk -v n="${title[$job]}" -v o="$o" -v p="${peer[$job]}" -v e="$e" 'BEGIN {
            r = e / o
            printf "%-36s %7.3f s   %-66s %7.3f s  %5.1fx  %s\n", n, o, p, e, r, (r >= 5 ? "(goal 5x met)" : "(goal 5x NOT met)")
        }'
    done
    out=$work
    echo "Counts: ours exact ${count[exact6]} hits (fuzznuc $(($(wc -l <"$out/exact6.out") - 1))), 2 mismatches" \
        "${count[mismatch20]} hits (fuzznuc $(($(wc -l <"$out/mismatch20.out") - 1)), both strands counted apart)," \
        "ORFs ${count[orfs300]} on the given strand, every start its own frame (getorf $(grep -c '^>' "$out/orfs300.out")" \
        "on both strands, first start only), ${count[sixframes]} residues, ${count[revcomp]} letters."
else
    echo "EMBOSS (fuzznuc, getorf, transeq, revseq) is not installed; to compare, install it: apt-get install emboss"
fi
echo "== In memory"
"$bench" memory "$fasta"
