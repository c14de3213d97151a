#!/usr/bin/env bash
# Plays the game in a window against the stand-in server and checks two
# screenshots: the register scene, and the message box the maintenance
# reply raises. Rectangles are screen pixels, y up, from the layouts.
# usage: game_screens.sh KORVANE STANDIN WINDOW_SHOT OUTDIR
set -uo pipefail
korvane=$1 standin=$2 shot=$3 out=$4
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
begin "$shot" "$out"

# Runs the game until it has written FILE at FRAME; extra args go to the stand-in.
play() {
    local frame=$1 file=$2
    shift 2
    start_standin "$@" || return 1
    rm -rf "$tmp/data"
    run_game "$tmp/data" "$tmp/game.log" --screenshot "$frame:$file"
    local rc=$?
    stop_standin
    if [ $rc -ne 0 ]; then
        echo "FAIL: the game ended with $rc while taking $file" >&2
        tail -n 20 "$tmp/game.log" >&2
    fi
    return $rc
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
