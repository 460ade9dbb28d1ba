#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (arguments are passed on: a file to open).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
tarvelle_install_deps

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
# Only the program and the files laid beside it; ./test.sh builds the tests and benchmarks.
cmake --build build --parallel "$(nproc)" --target tarvelle
if [ ! -x build/bin/tarvelle ]; then
    echo "The application is not built yet." >&2
    exit 1
fi
exec build/bin/tarvelle "$@"
