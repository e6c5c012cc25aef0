#!/usr/bin/env bash
# Redraws the button images and the window icon into res/img (they are committed; run this
# only after changing scripts/DrawImages.cpp).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -fPIC -O1 -o "$work/draw-images" "$root/scripts/DrawImages.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/draw-images" "$root/res/img"
