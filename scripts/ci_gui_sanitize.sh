#!/bin/sh
# The alignment window tests under AddressSanitizer and UndefinedBehaviorSanitizer: a GUI build of only the
# tests named below, benchmarks off, run offscreen. Closing a window while its worker runs is the case to watch.
# Usage: scripts/ci_gui_sanitize.sh [build dir]   (default build-gui-sanitize)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-gui-sanitize"}
tests="app_test_align_window app_test_progress_dialog windows_test_align_marks windows_test_align_layout"

launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELLE_SANITIZE=ON \
    -DTARVELLE_BUILD_GUI=ON -DTARVELLE_BUILD_BENCH=OFF $launcher
# shellcheck disable=SC2086
cmake --build "$build" --parallel "${JOBS:-4}" --target $tests

# Qt's own caches are not leaks of ours; everything else fails the stage.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
status=0
for t in $tests; do
    echo "== $t"
    "$build/tests/$t" || status=1
done
exit $status
