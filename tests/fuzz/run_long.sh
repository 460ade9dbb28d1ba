#!/usr/bin/env bash
# A deeper search than ctest's: runs fuzz targets for longer (10 minutes each by default), one after the
# other, keeping each target's corpus between runs so later runs start where earlier ones stopped.
#
# Usage: tests/fuzz/run_long.sh [target ...]      (no target: all of them)
#   FUZZ_SECONDS=600   seconds per target
#   FUZZ_BUILD=build-fuzz   the clang build folder (configured and built here when missing)
# Targets: sequence_file codon_table site_file site_entry settings_records
# A crash leaves its input in <build>/fuzz/long/<target>/artifacts/; minimise it with
#   <build>/fuzz/fuzz_<target> -minimize_crash=1 -runs=100000 <crash file>
# and add it to tests/fuzz/regressions/<target>/ with a test in test_regressions.cpp.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-600}
build=${FUZZ_BUILD:-build-fuzz}

if ! command -v clang++ >/dev/null; then
    echo "clang++ is missing: install clang libclang-rt-14-dev libfuzzer-14-dev libomp-14-dev" \
         "(sudo apt-get install ..., or source scripts/deps.sh && tarvelle_install_deps)" >&2
    exit 2
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DTARVELLE_BUILD_GUI=OFF -DTARVELLE_BUILD_BENCH=OFF \
        -DTARVELLE_FUZZ=ON
fi
cmake --build "$build" --target fuzz_all --parallel "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for b in "$build"/fuzz/fuzz_*; do targets+=("$(basename "$b" | sed 's/^fuzz_//')"); done
fi

status=0
summary=()
for t in "${targets[@]}"; do
    binary="$build/fuzz/fuzz_$t"
    [ -x "$binary" ] || { echo "no fuzz target $t" >&2; exit 2; }
    work="$build/fuzz/long/$t"
    mkdir -p "$work/corpus" "$work/artifacts"
    log="$work/last-run.log"
    echo "== $t: $seconds s (log: $log)"
    start=$(date +%s)
    if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" "tests/fuzz/corpus/$t" >"$log" 2>&1; then
        result="clean"
    else
        result="FOUND: $(ls -t "$work/artifacts" | head -1)"
        status=1
    fi
    elapsed=$(( $(date +%s) - start ))
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' || true)
    cov=$(grep -Eo 'cov: [0-9]+' "$log" | tail -1 || true)
    summary+=("$(printf '%-18s %5d s  %10s inputs  %-9s %s' "$t" "$elapsed" "${runs:-?}" "${cov:-}" "$result")")
done
printf '%s\n' "" "${summary[@]}"
exit $status
