#!/usr/bin/env bash
# Builds and runs the read-ahead benchmark; extra arguments go to qvbench-readahead
# (--tree DIR, --large-tree DIR, --no-large, --entries N, --rounds R, --image FILE, --mount DIR,
# --cold-rounds R, --no-cold).
# The cold runs need root, a free loop device and mkfs.ext4; without them they are skipped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
exec "${BUILD_DIR:-$root/build}/bench/qvbench-readahead" "$@"
