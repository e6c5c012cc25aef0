#!/usr/bin/env bash
# Builds and runs the result window and result operation benchmarks; each prints its ratios.
# Extra arguments go to qvbench-resultops ([tree folder] [rounds]).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
bin=${BUILD_DIR:-$root/build}/bench
"$bin/qvbench-resultwnd"
"$bin/qvbench-resultops" "$@"
