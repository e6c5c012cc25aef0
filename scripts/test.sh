#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite; tests that need an X server get Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
cd "$build"
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --timeout 600 -j "$jobs"
fi
exec ctest --output-on-failure --timeout 600 -j "$jobs"
