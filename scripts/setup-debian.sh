#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the benchmarks and the package checks
# need, when missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkgconf findutils
    libgtest-dev libgmock-dev libbenchmark-dev
    libjsoncpp-dev qt6-base-dev qt6-qpa-plugins libcurl4-openssl-dev libsodium-dev
    libxlsxwriter-dev libcpp-httplib-dev libglib2.0-dev libicu-dev
    xvfb xauth unzip
    openbox x11-utils dpkg-dev libxcb1-dev
    scdoc lintian appstream desktop-file-utils devscripts zsh fish
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
