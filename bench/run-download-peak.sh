#!/usr/bin/env bash
# Builds and measures the peak resident size of one download through the HTTP client, once
# with a Content-Length and once chunked, in memory and into a file as the installer is
# taken; extra arguments go to qvbench-download-peak (--mib N, default 256).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
bench="${BUILD_DIR:-$root/build}/bench/qvbench-download-peak"
"$bench" "$@"
"$bench" --chunked "$@"
"$bench" --file "$@"
"$bench" --file --chunked "$@"
