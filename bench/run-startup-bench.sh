#!/usr/bin/env bash
# Builds and runs the start-up benchmark on an X server of its own (Xvfb); extra arguments go
# to qvbench-startup (--rounds N, --settle-ms MS).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "${BUILD_DIR:-$root/build}/bench/qvbench-startup" "$@"
