#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/timing.sh
trap tarvelle_step_exit EXIT
source scripts/deps.sh
tarvelle_step deps
tarvelle_install_deps

tarvelle_step "configure and build"
jobs=$(nproc)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
cmake --build build --parallel "$jobs"

tarvelle_step tests
export QT_QPA_PLATFORM=offscreen
# The reference tools are installed above: a test that finds one missing fails rather than skips.
export TARVELLE_REQUIRE_TOOLS=1
ctest --test-dir build --output-on-failure --parallel "$jobs"
tarvelle_step
