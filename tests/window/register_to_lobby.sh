#!/usr/bin/env bash
# Plays as a person would, with real X input: clicks the name field, types a
# name, clicks the register button and waits for the stored cookie; then
# starts the game again on the same data directory, where the cookie must
# log in and reach the lobby (checked on a screenshot).
# usage: register_to_lobby.sh KORVANE STANDIN WINDOW_SHOT OUTDIR
set -uo pipefail
korvane=$1 standin=$2 shot=$3 out=$4
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
need_xdotool
begin "$shot" "$out"
start_standin || exit 1
data="$tmp/data"

start_game "$data" "$tmp/game.log"
game_pid=$!
wait_windows "$game_pid" || fail "no game window"
register hero1 "$data" || fail "registering stored no cookie"
sleep 1
stop "$game_pid" || fail "the game ended with $? after registering"

# Again, on the stored cookie: no register scene, straight to the lobby.
start_game "$data" "$tmp/game.log" --screenshot "300:$out/lobby.png"
game_pid=$!
game_ends "$game_pid" 60 "the second run"
# Whatever else the lobby shows (white text anywhere on the screen), its
# title "大 厅" stands along the top in its own yellow, a real amount of it;
# painted over, the check must refuse it.
title=(--inside 0,0,1280,720 --colour 0,624,1280,96,FFDB66,250)
"$shot" --check "$out/lobby.png" "${title[@]}" || exit 1
refused "the title" "$out/lobby.png" 0,624,1280,96,000000 "${title[@]}" || exit 1
grep -q "screenshot written" "$tmp/game.log" || fail "no lobby screenshot"
# The lobby: its profile button on the left, and the strip under the room
# list bare (a box or the register scene would not leave it so).
"$shot" --check "$out/lobby.png" --inside 0,0,1280,720 --not-plain 25,330,220,64 --plain 290,0,970,20 || exit 1
echo "register to lobby: 1 passed, 0 failed"
