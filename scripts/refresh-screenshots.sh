#!/usr/bin/env bash
# Refreshes the README's screenshots in doc/screenshots from the snapshots the test suite's
# main dialog's snapshot tests draw (offscreen, into snapshots/ of BUILD_DIR, default build/). Run it after a
# change to the look of the windows, and commit the pictures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
BUILD_TARGETS=CTrawlixDlgSnapshotTest "$root/scripts/build.sh"
rm -rf "$build/snapshots"
"$root/scripts/run-ctest.sh" -R '^CTrawlixDlgSnapshotTest\.' >/dev/null
# snapshot name -> screenshot name
shots=(
    main-dialog-new-search:search-window
    main-dialog-with-results:search-with-results
)
mkdir -p "$root/doc/screenshots"
for shot in "${shots[@]}"; do
    cp "$build/snapshots/${shot%%:*}.png" "$root/doc/screenshots/${shot##*:}.png"
done
echo "doc/screenshots: ${#shots[@]} screenshots refreshed"
