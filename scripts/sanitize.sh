#!/usr/bin/env bash
# Builds and runs the whole test suite under a sanitizer: "asan" (AddressSanitizer with
# UndefinedBehaviorSanitizer) or "tsan" (ThreadSanitizer), into asan/ or tsan/ inside
# BUILD_DIR (default build/). Extra arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
    asan) options=(-DQV_ASAN=ON -DQV_UBSAN=ON) ;;
    tsan) options=(-DQV_TSAN=ON) ;;
    *)
        echo "usage: scripts/sanitize.sh asan|tsan [ctest options]" >&2
        exit 2
        ;;
esac
kind=$1
shift
export BUILD_DIR=${BUILD_DIR:-$root/build}/$kind
"$root/scripts/setup-debian.sh"
# The instrumented code makes GCC report uninitialised values that are not; not errors here.
"$root/scripts/build.sh" "${options[@]}" -DQV_WERROR=OFF -DQV_BUILD_BENCH=OFF
exec "$root/scripts/run-ctest.sh" "$@"
