#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
tarvelle_install_deps

jobs=$(nproc)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
cmake --build build --parallel "$jobs"
export QT_QPA_PLATFORM=offscreen
# The reference tools are installed above: a test that finds one missing fails rather than skips.
export TARVELLE_REQUIRE_TOOLS=1
ctest --test-dir build --output-on-failure --parallel "$jobs"
