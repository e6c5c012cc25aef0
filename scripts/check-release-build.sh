#!/usr/bin/env bash
# Builds the core, the command line and their tests as a release (-O3, where the compiler
# warns about things it does not see at -O2) with warnings as errors, and runs those tests.
# The build goes into release-check/ inside BUILD_DIR (default build/); then configures the
# way a packager does, into packager-check/, and checks that nothing there is an error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}/release-check
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_WERROR=ON \
    -DQV_BUILD_GUI=OFF -DQV_BUILD_TESTS=ON -DQV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
BUILD_DIR=$build "$root/scripts/run-ctest.sh"

# A packager's configure, asking for nothing: warnings must stay warnings, and Google Benchmark
# must not be needed.
packager=${BUILD_DIR:-$root/build}/packager-check
cmake -S "$root" -B "$packager" -G Ninja -DCMAKE_BUILD_TYPE=Release --no-warn-unused-cli \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
if grep -qE -- '(^| )-Werror( |$)' "$packager/build.ninja"; then
    echo "a default build turns warnings into errors" >&2
    exit 1
fi
