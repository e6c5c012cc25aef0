#!/usr/bin/env bash
# Sets up, builds and starts the tool; the arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
if [ -x "$build/bin/qvtrawlix" ]; then
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}
    exec "$build/bin/qvtrawlix" "$@"
fi
if [ $# -eq 0 ]; then
    echo "usage: scripts/run.sh FOLDER [qvtrawlix-find options]" >&2
    exit 2
fi
folder=$1
shift
exec "$build/bin/qvtrawlix-find" "$@" "$folder"
