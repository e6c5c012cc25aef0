#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, after checking that a release build of the
# core passes with warnings as errors, that a build without the self-update behaves, and that
# the Debian packages pass a distribution's checks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
"$root/scripts/check-release-build.sh"
"$root/scripts/check-no-self-update.sh"
"$root/scripts/check-package.sh"
exec "$root/scripts/run-ctest.sh"
