#!/usr/bin/env bash
# Two players in one room, with real X input: each registers and clicks the
# cave room in the lobby; the second then walks right with the on-screen pad
# (press, drag, release). The first takes a picture before and after that
# walk: the second player's role must have left its place on the first one's
# screen, and the pictures must differ.
# usage: match_two_players.sh KORVANE STANDIN WINDOW_SHOT OUTDIR
set -uo pipefail
korvane=$1 standin=$2 shot=$3 out=$4
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
need_xdotool
begin "$shot" "$out"
start_standin || exit 1

# Registers under the given name, waits for the lobby and clicks the cave
# room. The newest window lies on top, so the clicks reach it.
enter_room() {
    local who=$1 name=$2
    register "$name" "$tmp/$who" || fail "$name: registering stored no cookie"
    wait_until "$start_wait" "" has_line '\[info\] Login' "$tmp/$who.log"
    # The room grid fills from the server's list; click until the match has built its roles.
    for _ in $(seq 20); do
        sleep 1
        has_line 'Speed:' "$tmp/$who.log" && return 0
        click 555 500
    done
    fail "$name: no match after clicking the room"
}

roles_built() { grep -c 'Speed:' "$tmp/$1.log"; }

# Frames of the first player's pictures: long enough for both to arrive.
start_game "$tmp/first" "$tmp/first.log" \
    --screenshot "1500:$out/match_before.png" --screenshot "1740:$out/match_after.png"
first_pid=$!
wait_windows "$first_pid" || fail "no window for the first player"
enter_room first hero1

start_game "$tmp/second" "$tmp/second.log"
second_pid=$!
wait_windows "$second_pid" 2 || fail "no window for the second player"
enter_room second hero2
# The second player's map has both roles; the first heard of the second.
[ "$(roles_built second)" -ge 2 ] || fail "the second player's match lacks the first player"

wait_until 60 "$first_pid" has_line "screenshot written: $out/match_before.png" "$tmp/first.log"
case $? in
0) ;;
2) fail "the first player ended early" ;;
*) fail "no first picture" ;;
esac

# The pad's centre is 220 px from the lower-left corner; right of it is Right.
xdotool mousemove 262 500 mousedown 1
sleep 0.1
xdotool mousemove 300 500
sleep 1.5
xdotool mouseup 1

game_ends "$first_pid" 60 "the first player"
[ -s "$out/match_after.png" ] || fail "no second picture"
cmp -s "$out/match_before.png" "$out/match_after.png" && fail "the first player saw nothing move"
# On the first player's screen the second stands 16 units to the right, then
# walks off to the right; white is only in the names' band. Rectangles are y up.
"$shot" --check "$out/match_before.png" --inside 0,415,1280,55 --not-plain 716,360,30,40 ||
    fail "the second player is not where it entered"
"$shot" --check "$out/match_after.png" --inside 0,415,1280,55 --plain 716,360,30,40 ||
    fail "the second player did not walk away"
echo "match, two players: 1 passed, 0 failed"
