#!/bin/sh
# Times our progressive aligner beside `muscle -align` and `mafft --auto` on the same inputs and scores
# each against the true or curated alignment (see bench/bench_align.cpp). Installs nothing.
#   bench/compare_align.sh [bench_align options]      BENCH_ALIGN=path overrides the program's location
#   bench/compare_align.sh --kinase-only              a kinase-like family against mafft --auto --thread 8,
#                                                     quiet and beside a second job of 8 threads
#   bench/compare_align.sh --threads                  400 x 300: processor time on 8 threads against 1,
#                                                     wall time beside a second job of 8 threads
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${BENCH_ALIGN:-}
if [ -z "$bench" ]; then
    for dir in "$root"/build*/bench; do
        if [ -x "$dir/bench_align" ]; then
            bench="$dir/bench_align"
            break
        fi
    done
fi
if [ -z "$bench" ] || [ ! -x "$bench" ]; then
    echo "bench_align is not built: cmake --build <build dir> --target bench_align" >&2
    exit 1
fi
for tool in muscle mafft; do
    if command -v "$tool" >/dev/null 2>&1; then
        case $tool in
            muscle) echo "muscle: $(muscle -version 2>&1 | head -n 1)" ;;
            mafft) echo "mafft: $(mafft --version 2>&1 | head -n 1)" ;;
        esac
    else
        echo "$tool is not installed; its column stays empty (Debian: sudo apt-get install $tool)"
    fi
done
exec "$bench" "$@"
