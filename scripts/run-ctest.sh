#!/usr/bin/env bash
# Runs the tests of an existing build (BUILD_DIR, default build/); tests that need an X server
# get Xvfb when there is no display. Extra arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "${BUILD_DIR:-$root/build}"
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}
ctest=(ctest --output-on-failure --timeout 600 -j "$jobs" "$@")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "${ctest[@]}"
fi
exec "${ctest[@]}"
