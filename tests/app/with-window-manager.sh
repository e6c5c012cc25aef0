#!/usr/bin/env bash
# Runs a test program on its own X server with a window manager, so windows get frames.
set -euo pipefail
for tool in Xvfb openbox xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing: run scripts/setup-debian.sh" >&2
        exit 1
    fi
done

work=$(mktemp -d)
xvfb=
wm=
finish() {
    for pid in $wm $xvfb; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT

# The server picks a free display itself and says which: two servers started at once cannot
# take the same one, as with a display chosen beforehand.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
# The number is whole once its line has ended.
display_known() { [ "$(wc -l <"$work/display")" -ge 1 ]; }
for _ in $(seq 600); do
    display_known && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
done
if ! display_known; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
# Qt reads what the manager supports once, when the program connects: the frame extents
# and window activation must be announced by then, or Qt guesses frames and sets the focus
# itself for the program's whole life.
wm_ready() {
    local supported
    supported=$(xprop -root _NET_SUPPORTED 2>/dev/null) || return 1
    [[ $supported == *_NET_FRAME_EXTENTS* && $supported == *_NET_ACTIVE_WINDOW* ]]
}
for _ in $(seq 600); do
    wm_ready && break
    if ! kill -0 "$wm" 2>/dev/null; then
        echo "openbox ended on display $DISPLAY:" >&2
        cat "$work/openbox.log" "$work/xvfb.log" >&2
        exit 1
    fi
    sleep 0.05
done
if ! wm_ready; then
    echo "openbox did not start within 30 s" >&2
    exit 1
fi

status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
