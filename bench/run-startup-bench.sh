#!/usr/bin/env bash
# Builds and runs the start-up benchmark on an X server of its own (Xvfb); extra arguments go
# to qvbench-startup (--rounds N, --settle-ms MS, --window PROGRAM to compare another build of
# the window in the same rounds). Only the benchmark and what it starts are built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
BUILD_TARGETS=qvbench-startup "$root/scripts/build.sh"
exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "${BUILD_DIR:-$root/build}/bench/qvbench-startup" "$@"
