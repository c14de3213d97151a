#!/usr/bin/env bash
# Plays the game in a window against the stand-in server and checks two
# screenshots: the register scene, and the message box the maintenance
# reply raises. Rectangles are screen pixels, y up, from the layouts.
# usage: game_screens.sh KORVANE STANDIN WINDOW_SHOT OUTDIR
set -uo pipefail
korvane=$1 standin=$2 shot=$3 out=$4
"$shot" --probe || exit $?
mkdir -p "$out"
tmp=$(mktemp -d)
standin_pid=
cleanup() {
    [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null && wait "$standin_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

# Runs the game until it has written FILE at FRAME; extra args go to the stand-in.
play() {
    local frame=$1 file=$2
    shift 2
    "$standin" --port 0 --http-port 0 "$@" >"$tmp/standin.out" 2>&1 &
    standin_pid=$!
    for _ in $(seq 50); do
        grep -q 'http port:' "$tmp/standin.out" && break
        sleep 0.1
    done
    local game http
    game=$(sed -n 's/^game port: //p' "$tmp/standin.out")
    http=$(sed -n 's/^http port: //p' "$tmp/standin.out")
    if [ -z "$game" ] || [ -z "$http" ]; then
        echo "FAIL: the stand-in did not start: $(cat "$tmp/standin.out")" >&2
        return 1
    fi
    rm -rf "$tmp/data"
    SDL_AUDIODRIVER=dummy timeout 60 "$korvane" --software --web-service "http://127.0.0.1:$http" \
        --default-server "127.0.0.1:$game" --data-dir "$tmp/data" --screenshot "$frame:$file" >"$tmp/game.log" 2>&1
    local rc=$?
    kill "$standin_pid" 2>/dev/null
    wait "$standin_pid" 2>/dev/null
    standin_pid=
    if [ $rc -ne 0 ]; then
        echo "FAIL: the game ended with $rc while taking $file" >&2
        tail -n 20 "$tmp/game.log" >&2
    fi
    return $rc
}

status=0
# Register: the "注册" button's label, and the white name field above it.
if play 400 "$out/register.png"; then
    "$shot" --check "$out/register.png" --inside 520,225,240,70 --inside 430,378,420,64 || status=1
else
    status=1
fi
# The maintenance box: every white stroke lies inside the 560x320 box, and
# the box is opaque: the bands where the Init logo and status line lie
# beneath it (and the box draws nothing) hold the box colour alone.
if play 300 "$out/message_box.png" --maintenance; then
    "$shot" --check "$out/message_box.png" --inside 360,200,560,320 \
        --plain 380,395,520,55 --plain 372,290,160,160 || status=1
else
    status=1
fi
[ $status -eq 0 ] && echo "game screens: 2 passed, 0 failed"
exit $status
