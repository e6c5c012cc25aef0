#!/usr/bin/env bash
# Sets up, builds the window alone and starts it. Always on xcb, also where the session asks for
# Wayland (through XWayland), so that the result window can dock below the main dialog.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
# Only the window and what it needs: no tests, no benchmarks.
BUILD_TARGETS=qvtrawlix "$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=xcb
exec "$build/bin/qvtrawlix" "$@"
