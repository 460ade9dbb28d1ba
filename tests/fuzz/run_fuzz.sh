#!/usr/bin/env bash
# One bounded fuzz run, as ctest starts it: the inputs that once broke a reader first, then a fresh search
# from the seeds with a fixed seed for the given number of seconds.
# Usage: run_fuzz.sh <fuzz binary> <seconds> <tests/fuzz folder> <work folder> <target name>
set -euo pipefail
binary=$1 seconds=$2 fuzzdir=$3 work=$4 target=$5

regressions=()
if [ -d "$fuzzdir/regressions/$target" ]; then
    while IFS= read -r -d '' f; do regressions+=("$f"); done \
        < <(find "$fuzzdir/regressions/$target" -type f ! -name README.md -print0 | sort -z)
fi
if [ ${#regressions[@]} -gt 0 ]; then
    "$binary" "${regressions[@]}"
fi

# Each run starts from the seeds alone, so its result depends only on the seed and the time given.
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
"$binary" -seed=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "$fuzzdir/corpus/$target"
