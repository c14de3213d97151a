#!/usr/bin/env bash
# The lobby in a real window, played with real X input: registers a name,
# reaches the lobby and its room list (screenshot), opens the profile panel
# and taps a bag cell (screenshot), goes back to the list and taps the first
# room, which leads through "Loading" into the room's match scene (screenshot);
# then, once the shop scene is shipped, from the lobby's shop panel to it.
# usage: lobby_rooms.sh KORVANE STANDIN WINDOW_SHOT OUTDIR
set -uo pipefail
korvane=$1 standin=$2 shot=$3 out=$4
assets=$(cd "$(dirname "$0")/../../assets" && pwd)
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
need_xdotool
begin "$shot" "$out"
start_standin || exit 1
data="$tmp/data"
# Waits (bounded) until the running game has written the file.
wait_for_file() { wait_until "$start_wait" "$game_pid" has_file "$1"; }

start_game "$data" "$tmp/game.log"
game_pid=$!
wait_windows "$game_pid" || fail "no game window"
register hero2 "$data" || fail "registering stored no cookie"
sleep 1
stop "$game_pid"

# Log in on the stored cookie; pictures at frames far enough apart for the clicks between them.
start_game "$data" "$tmp/game.log" \
    --screenshot "360:$tmp/lobby.png" --screenshot "560:$tmp/profile.png" --screenshot "1000:$tmp/match.png"
game_pid=$!
wait_windows "$game_pid" || fail "no game window"
wait_for_file "$tmp/lobby.png" || fail "no lobby screenshot"
click 135 362   # 个人信息
click 382 278   # the bag's first cell
wait_for_file "$tmp/profile.png" || fail "no profile screenshot"
click 135 362   # back to the room list
click 555 499   # the first room
wait_for_file "$tmp/match.png" || fail "no match screenshot"
game_ends "$game_pid" 30 "the run"

cp "$tmp/lobby.png" "$out/lobby_rooms.png"
cp "$tmp/profile.png" "$out/profile_panel.png"
cp "$tmp/match.png" "$out/lobby_to_match.png"
# The lobby: the rooms' grid is drawn and the strip under it is bare.
"$shot" --check "$tmp/lobby.png" --inside 0,0,1280,720 --not-plain 394,435,323,129 --not-plain 830,267,323,129 --plain 290,0,970,20 ||
    fail "the lobby shows no rooms"
# The profile: the bag's cells and the tapped prop's text are drawn.
"$shot" --check "$tmp/profile.png" --inside 0,0,1280,720 --not-plain 334,230,312,96 --not-plain 910,300,330,110 ||
    fail "the profile panel shows no bag"
# The room: entered with the first in-room id, and through the loading scene
# into its match scene (whose look is the match's own business).
grep -q "IdInRoom :1" "$tmp/game.log" || fail "the room was not entered"
grep -q "stop bgm" "$tmp/game.log" || fail "the loading scene was not passed"
grep -Eq "loading scene failed|scene not found" "$tmp/game.log" && fail "the match scene did not load"

# The shop panel's button leads through "Loading" to the shop scene.
if [ -f "$assets/Scenes/Mall.json" ]; then
    start_game "$data" "$tmp/game.log" --screenshot "360:$tmp/lobby2.png" --screenshot "800:$tmp/shop.png"
    game_pid=$!
    wait_windows "$game_pid" || fail "no game window"
    wait_for_file "$tmp/lobby2.png" || fail "no lobby screenshot before the shop"
    click 135 262   # 商 店
    click 775 85    # 进入商城
    wait_for_file "$tmp/shop.png" || fail "no shop screenshot"
    game_ends "$game_pid" 30 "the shop run"
    cp "$tmp/shop.png" "$out/lobby_to_shop.png"
    grep -q "stop bgm" "$tmp/game.log" || fail "the loading scene was not passed on the way to the shop"
    grep -Eq "loading scene failed|scene not found" "$tmp/game.log" && fail "the shop scene did not load"
else
    echo "the shop scene is not shipped yet: the way to it is not checked"
fi
echo "lobby rooms: 1 passed, 0 failed"
