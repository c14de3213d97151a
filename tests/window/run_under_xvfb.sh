#!/usr/bin/env bash
# Runs a window program on a private X server on a free display; exits 77
# (the test is skipped) only when no X server can be had, and outside CI
# (where setup installs Xvfb). Once a display is up, whatever fails inside
# fails the test, a skip from inside included.
set -uo pipefail
no_display() {
    if [ "${CI:-}" = true ]; then
        echo "FAIL: $*" >&2
        exit 1
    fi
    echo "SKIP: $*" >&2
    exit 77
}
on_display() {
    "$@"
    local rc=$?
    if [ $rc -eq 77 ]; then
        echo "FAIL: skipped on display $DISPLAY, which is up: a window that cannot start is a failure" >&2
        return 1
    fi
    return $rc
}
if [ -n "${DISPLAY:-}" ] && [ "${KORVANE_FORCE_XVFB:-0}" != 1 ]; then
    on_display "$@"
    exit $?
fi
if ! command -v Xvfb >/dev/null 2>&1; then
    no_display "Xvfb is not installed"
fi
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
cleanup() {
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$tmp/display" ]; then
    no_display "Xvfb did not start: $(tail -n 3 "$tmp/xvfb.log")"
fi
export DISPLAY=":$(head -n 1 "$tmp/display")"
on_display "$@"
