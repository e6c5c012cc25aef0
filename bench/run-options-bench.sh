#!/usr/bin/env bash
# Builds and runs the search options benchmark; extra arguments go to qvbench-options
# (--tree DIR, --modules-tree DIR, --entries N, --rounds R, --baseline PROGRAM).
# BASELINE_REV, a revision from before the options (a commit or branch), builds that
# revision's qvtrawlix-find beside the build and measures every option off against it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
baseline=()
if [ -n "${BASELINE_REV:-}" ]; then
    source_dir="$build/options-baseline/source"
    rm -rf "$source_dir"
    mkdir -p "$source_dir"
    git -C "$root" archive "$BASELINE_REV" | tar -x -C "$source_dir"
    BUILD_DIR="$build/options-baseline/build" BUILD_TARGETS=qvtrawlix-find \
        bash "$source_dir/scripts/build.sh"
    baseline=(--baseline "$build/options-baseline/build/bin/qvtrawlix-find")
fi
exec "$build/bench/qvbench-options" "${baseline[@]}" "$@"
