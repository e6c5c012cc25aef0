#!/usr/bin/env bash
# Builds the Debian packages as a release is built (Release, no tests) into package-check/
# inside BUILD_DIR (default build/) and checks them as a distribution would: lintian without
# errors or warnings, the hardening of every program (hardening-check), the desktop entry, the
# AppStream metainfo, the version of the changelog and of the newest release, and a user
# package that does not need the HTTP server library. The packages are built without the
# self-update, as a distribution builds them; QV_SELF_UPDATE=ON in the environment builds and
# checks them with it. Skipped where lintian is not installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}/package-check
self_update=${QV_SELF_UPDATE:-OFF}
if ! command -v lintian >/dev/null; then
    echo "lintian is not installed: the packages are not checked"
    exit 0
fi

fail() {
    echo "package check: $*" >&2
    exit 1
}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_WERROR=ON \
    -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF \
    -DQV_SELF_UPDATE="$self_update" -DQV_PACKAGE_SELF_UPDATE="$self_update" >/dev/null
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
rm -f "$build"/*.deb
# A build with the self-update is no Debian package unless the packager asked for it.
if (cd "$build" && cpack -G DEB -D CPACK_QV_SELF_UPDATE=ON -D CPACK_QV_PACKAGE_SELF_UPDATE=OFF \
    >/dev/null 2>&1); then
    fail "cpack packaged a build with the self-update that nobody asked for"
fi
(cd "$build" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
user_deb=$build/qvtrawlix_${version}_$(dpkg --print-architecture).deb
publisher_deb=$build/qvtrawlix-publisher_${version}_$(dpkg --print-architecture).deb
[ -f "$user_deb" ] && [ -f "$publisher_deb" ] || fail "cpack made no qvtrawlix and qvtrawlix-publisher $version"

lintian --fail-on error,warning "$user_deb" "$publisher_deb" 2>/dev/null ||
    fail "lintian found errors or warnings"

if dpkg-deb -f "$user_deb" Depends | grep -q httplib; then
    fail "the user's package needs the HTTP server library"
fi

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$user_deb" "$unpacked"
dpkg-deb -x "$publisher_deb" "$unpacked"
programs=("$unpacked"/usr/lib/qvtrawlix/qvtrawlix*)
# Three of the user's, two of the publisher's, and the installer helper of the self-update.
expected=5
[ "$self_update" = OFF ] || expected=6
[ ${#programs[@]} -eq $expected ] || fail "expected $expected programs, found ${#programs[@]}: ${programs[*]##*/}"
# Every program: PIE, stack protector, read-only relocations bound at start. Fortified calls
# are looked for where the code has some the compiler can check (not in every program).
hardening-check --quiet --nofortify --nocfprotection "${programs[@]}" ||
    fail "a program lacks the hardening"
hardening-check --quiet --nocfprotection "$unpacked"/usr/lib/qvtrawlix/qvtrawlix{,-find} ||
    fail "no fortified calls"

desktop-file-validate "$unpacked"/usr/share/applications/*.desktop || fail "desktop entry"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml >/dev/null ||
    fail "AppStream metainfo"
dpkg-parsechangelog -l "$root/packaging/changelog" -S Version | grep -qx "$version" ||
    fail "packaging/changelog does not start with version $version"
grep -q "<release version=\"$version\"" "$root"/packaging/*.metainfo.xml ||
    fail "the metainfo names no release $version"
echo "packages checked: $(basename "$user_deb") $(basename "$publisher_deb")"
