#!/usr/bin/env bash
# Builds and runs the walk benchmark; extra arguments go to qvbench-walk
# (--tree DIR, --entries N, --rounds R).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
exec "${BUILD_DIR:-$root/build}/bench/qvbench-walk" "$@"
