#!/usr/bin/env bash
# Sets up, builds and starts the tool's window. Always on xcb, also where the session asks for
# Wayland (through XWayland), so that the result window can dock below the main dialog.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=xcb
exec "$build/bin/qvtrawlix" "$@"
