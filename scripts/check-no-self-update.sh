#!/usr/bin/env bash
# Builds the way a distribution's package is built, without the self-update (QV_SELF_UPDATE
# off), into no-self-update/ inside BUILD_DIR (default build/): the window, qvtrawlix-update and
# the tests of what that option changes, with warnings as errors. Then runs those tests: a newer
# version is named as the package manager's to install, nothing more is fetched, and
# qvtrawlix-update --install ends as --check does. Only these targets are built, so the check
# costs a fraction of a whole build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}/no-self-update
tests=(QvUpdateChainTest QvUpdateToolTest CTrawlixDlgUpdateTest)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_WERROR=ON \
    -DQV_SELF_UPDATE=OFF -DQV_BUILD_BENCH=OFF >/dev/null
targets=()
for target in qvtrawlix qvtrawlix-update "${tests[@]}"; do
    targets+=(--target "$target")
done
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
if [ -e "$build/bin/qvtrawlix-install" ]; then
    echo "a build without the self-update made qvtrawlix-install" >&2
    exit 1
fi
BUILD_DIR=$build "$root/scripts/run-ctest.sh" -R "^($(IFS='|'; echo "${tests[*]}"))\\."
