#!/bin/bash
# Sequence search and ORF finding beside EMBOSS fuzznuc and getorf, on the same random 50 Mb sequence.
#
# Usage: bench/compare_search.sh [build folder (default: build)] [length (default: 50000000)]
# Runs bench_search, which writes its sequence as FASTA, then times fuzznuc on the same three searches
# (its hits must equal ours) and getorf in six frames. Installs nothing: without EMBOSS it says how to get it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
length=${2:-50000000}
bench=$build/bench/bench_search
if [ ! -x "$bench" ]; then
    echo "no $bench: build the bench_search target first (cmake --build $build --target bench_search)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fasta=$work/random.fa

echo "== Tarvelle"
"$bench" "$length" --fasta "$fasta" | tee "$work/ours.txt"

if ! command -v fuzznuc >/dev/null 2>&1 || ! command -v getorf >/dev/null 2>&1; then
    echo "EMBOSS fuzznuc and getorf are not installed; to compare, install them: apt-get install emboss"
    exit 0
fi

mb=$(awk -v n="$length" 'BEGIN { printf "%.1f", n / 1e6 }')
# Our hits for the whole length: the last line of each kind.
our_hits() { grep "^$1" "$work/ours.txt" | tail -1 | awk '{ print $(NF - 1) }'; }

# name, our line prefix, then the command; prints seconds, MB/s and the hits (report lines less the header).
run() {
    local name=$1 ours=$2
    shift 2
    local start end seconds hits
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
    if [ -n "$ours" ]; then
        hits=$(($(wc -l <"$work/out.txt") - 1))
        local mine
        mine=$(our_hits "$ours")
        local verdict="same hits as ours"
        [ "$hits" = "$mine" ] || verdict="DIFFERS from ours ($mine)"
        printf "%-40s %6s Mb  %8s s  %8.1f MB/s  %9s hits  %s\n" "$name" "$mb" "$seconds" \
            "$(awk -v m="$mb" -v s="$seconds" 'BEGIN { print m / s }')" "$hits" "$verdict"
        summary+=("$(beside "$ours" "$seconds" "$name")")
    else
        summary+=("$(beside "ORFs, six frames" "$seconds" "$name")")
        printf "%-40s %6s Mb  %8s s  %8.1f MB/s  %9s ORFs (defined otherwise: ours give every start codon its own frame)\n" \
            "$name" "$mb" "$seconds" "$(awk -v m="$mb" -v s="$seconds" 'BEGIN { print m / s }')" \
            "$(grep -c '^>' "$work/out.txt")"
    fi
}

# Our whole call for the full length beside the peer's whole run, with the ratio.
summary=()
beside() {
    local mine
    mine=$(grep "^$1" "$work/ours.txt" | tail -1 | awk '{ for (i = 1; i < NF; ++i) if ($i == "Mb") { print $(i + 1); exit } }')
    awk -v a="$mine" -v b="$2" -v n="$1" -v p="$3" \
        'BEGIN { printf "%-22s ours %7.3f s   %-38s %7.3f s   ours %.1fx faster\n", n, a, p, b, b / a }'
}

fuzz() {
    fuzznuc -sequence "$fasta" -pattern "$1" -pmismatch "$2" -complement N -rformat excel -outfile "$work/out.txt" -auto
}

echo "== EMBOSS (same sequence)"
run "fuzznuc GAATTC" "exact GAATTC" fuzz GAATTC 0
run "fuzznuc 20-mer" "exact 20-mer" fuzz GATTACAGGCTTAACGTCCA 0
run "fuzznuc GGATCCRYNNTATAWR, 2 mismatches" "IUPAC, 2 mismatches" fuzz GGATCCRYNNTATAWR 2
run "getorf, six frames, no minimum" "" getorf -sequence "$fasta" -find 1 -minsize 3 -outseq "$work/out.txt" -auto

echo "== Side by side (ours: the call in memory on the text; EMBOSS: its whole run, file reading included)"
printf '%s\n' "${summary[@]}"
