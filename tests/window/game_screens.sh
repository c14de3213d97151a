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

# The check must refuse FILE with one part painted over (FILL is
# X,Y,W,H,RRGGBB); the check's own arguments follow.
refused() {
    local what=$1 file=$2 fill=$3
    shift 3
    "$shot" --paint "$file" "$tmp/broken.png" --fill "$fill" || return 1
    if "$shot" --check "$tmp/broken.png" "$@" >/dev/null 2>&1; then
        echo "FAIL: the check passes $file with $what painted out" >&2
        return 1
    fi
}

status=0
# Register: the "注册" button's label and the white name field above it, each
# with its own strokes, and the title "创建角色" in its own yellow.
register=(--text 520,225,240,70 --text 430,378,420,64 --colour 440,495,400,70,FFDB66,700)
if play 400 "$out/register.png"; then
    "$shot" --check "$out/register.png" "${register[@]}" || status=1
    refused "the title" "$out/register.png" 440,495,400,70,121724 "${register[@]}" || status=1
    refused "the button label" "$out/register.png" 560,235,160,50,338C4D "${register[@]}" || status=1
else
    status=1
fi
# The maintenance box: its white strokes are the content line and the OK
# label, each with enough of its own, and the title "提示" is in its yellow.
# The box is opaque: the bands where the Init logo and status line lie
# beneath it (and the box draws nothing) hold the box colour alone.
box=(--text 380,340,520,60 --text 550,225,180,60 --colour 540,455,200,50,FFDB66,150
     --plain 380,395,520,55 --plain 372,290,160,160)
if play 300 "$out/message_box.png" --maintenance; then
    "$shot" --check "$out/message_box.png" "${box[@]}" || status=1
    refused "the content" "$out/message_box.png" 380,340,520,60,1F2433 "${box[@]}" || status=1
    refused "the title" "$out/message_box.png" 540,455,200,50,1F2433 "${box[@]}" || status=1
else
    status=1
fi
[ $status -eq 0 ] && echo "game screens: 2 passed, 0 failed"
exit $status
