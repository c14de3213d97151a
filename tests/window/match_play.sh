#!/usr/bin/env bash
# A timed match played for real, with X input, against the stand-in: register,
# enter the cave, see the mission box and the clock, walk onto the material
# beside the start and pick it up with the operate button (the toast with its
# count), select the herb in the prop bar and use it up, leave with the exit
# button's question box; then into the room again until the match ends in the
# result box, whose OK returns to the lobby. Pictures of the HUD and the
# result box go to OUTDIR.
# usage: match_play.sh KORVANE STANDIN WINDOW_SHOT OUTDIR
set -uo pipefail
korvane=$1 standin=$2 shot=$3 out=$4
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
need_xdotool
begin "$shot" "$out"
# Long enough for the first visit; the second waits out the rest.
game_time=60
start_standin --game-time "$game_time" --start-delay 1 || exit 1
data="$tmp/data" log="$tmp/game.log"

# The game writes a picture every 20 frames; the test takes the first one
# written after it asks, so what it checks came after its input.
mkdir -p "$tmp/shots"
shots=()
for f in $(seq 200 20 12000); do shots+=(--screenshot "$f:$tmp/shots/$f.png"); done
start_game "$data" "$log" "${shots[@]}"
game_pid=$!
written() { grep -c 'screenshot written' "$log"; }
_written_past() { [ "$(written)" -gt "$1" ]; }
# fresh_shot DEST: a picture begun after the call, copied to DEST; older ones go.
fresh_shot() {
    local seen
    seen=$(written)
    wait_until 20 "$game_pid" _written_past $((seen + 1)) || fail "no picture written for $1"
    local file
    file=$(grep 'screenshot written' "$log" | sed -n "$((seen + 2))s/.*screenshot written: //p")
    cp "$file" "$1" || fail "picture $file is gone"
    grep 'screenshot written' "$log" | sed -n "1,$((seen + 1))s/.*screenshot written: //p" | xargs rm -f
}
# shoot_until DEST SECONDS CHECK_ARGS...: fresh pictures until one passes the check.
shoot_until() {
    local dest=$1 end=$((SECONDS + $2))
    shift 2
    while :; do
        fresh_shot "$dest"
        check "$dest" "$@" && return 0
        ((SECONDS < end)) || return 1
    done
}
# check FILE ARGS...: window_shot's check, white text allowed anywhere.
check() { "$shot" --check "$1" --inside 0,0,1280,720 "${@:2}" >/dev/null 2>&1; }
count_of() { grep -c "$1" "$log"; }
_more_than() { [ "$(count_of "$1")" -gt "$2" ]; }

# Clicks the cave room until the match has built one more role than before.
enter_cave() {
    local roles
    roles=$(count_of 'Speed:')
    for _ in $(seq 20); do
        click 555 500
        wait_until 1 "$game_pid" _more_than 'Speed:' "$roles" && return 0
    done
    fail "no match after clicking the cave room"
}
# Waits for the lobby after a way out of the match (one more scene load).
back_in_lobby() {
    wait_until 15 "$game_pid" _more_than 'stop bgm' "$1" || fail "$2 did not lead to the lobby"
    # The lobby's room grid is drawn.
    shoot_until "$tmp/lobby.png" 10 --not-plain 394,435,323,129 --not-plain 830,267,323,129 ||
        fail "$2: no room grid in the lobby"
}

wait_windows "$game_pid" || fail "no game window"
register hero1 "$data" || fail "registering stored no cookie"
wait_until "$start_wait" "$game_pid" has_line '\[info\] Login' "$log" || fail "no login"
enter_cave
wait_until 15 "$game_pid" has_line 'StartMission' "$log" || fail "the stand-in started no mission"

# The mission box slides in at the top centre with its title; the clock shows
# now and then (its blink), top left. Colours: title 1,0.86,0.4; clock 1,0.9,0.55.
mission_title=380,660,520,60,FFDB66,60
clock=20,632,190,68,FFE68C,150
shoot_until "$tmp/mission.png" 15 --colour "$mission_title" || fail "no mission box"
shoot_until "$tmp/clock.png" 15 --colour "$clock" || fail "no clock"

# The start's first material lies to the right, about three seconds' walk
# away: most of the way in one go with the pad, then short steps, each with a
# tap on the operate button (after its one-second cool-down), until the toast
# with the material's name and count comes up over the prop bar.
# pad DX DY SECONDS: the pad held that way (X's y runs down) for a while.
pad() {
    xdotool mousemove $((220 + $1 / 3)) $((500 + $2 / 3)) mousedown 1 mousemove $((220 + $1)) $((500 + $2))
    sleep "$3"
    xdotool mouseup 1
}
toast=430,140,420,56,FFDB66,60
pad 80 0 1.8
# It lies a little up the screen from the line of the walk.
pad 0 -80 0.15
pad 80 0 0.05
# Steps on to the right, then back to the left past the start of the steps
# (the operate reach lies ahead of the role), for a walk that ran long or short.
picked=""
for dx in 0 $(printf "80 %.0s" $(seq 16)) $(printf -- "-80 %.0s" $(seq 16)); do
    [ "$dx" = 0 ] || pad "$dx" 0 0.12
    sleep 0.5
    click 980 130 # 操作
    fresh_shot "$tmp/step.png"
    if check "$tmp/step.png" --colour "$toast"; then
        picked=yes
        break
    fi
done
cp "$tmp/step.png" "$out/match_play_pickup.png"
[ -n "$picked" ] || fail "walking right with the operate button picked nothing up"

# The herb (2 in the starting bag, its icon 200,120,90) is in one of the prop
# bar's two cells: select it, then tap the use column's selected button until
# the last one is used and its cell leaves the bar.
herb_x=""
for x in 456 554; do
    check "$tmp/step.png" --colour "$((x - 34)),40,70,60,C87859,400" && herb_x=$x
done
[ -n "$herb_x" ] || fail "no herb in the prop bar"
herb_cell=$((herb_x - 34)),40,70,60,C87859,400
click "$herb_x" 74
used=""
for _ in $(seq 12); do
    click 1155 365
    fresh_shot "$tmp/use.png"
    if ! check "$tmp/use.png" --colour "$herb_cell"; then
        used=yes
        break
    fi
    sleep 0.5 # the use button's cool-down
done
[ -n "$used" ] || fail "using the selected herb did not use it up"
shoot_until "$out/match_play_hud.png" 15 --colour "$clock" || fail "no clock after using the herb"

# 退出, then the question box's OK.
loads=$(count_of 'stop bgm')
click 1202 674
shoot_until "$tmp/question.png" 10 --not-plain 520,230,180,50 || fail "no question box after the exit button"
click 520 255
back_in_lobby "$loads" "the exit button"

# Into the room again: the match goes on with the seconds left and ends in the
# result box (centre, title 游戏结束 in 1,0.86,0.4, a green OK).
enter_cave
wait_until $((game_time + 20)) "$game_pid" has_line 'GameOver' "$log" || fail "the match did not end"
result_title=340,520,600,60,FFDB66,100
result_ok=550,150,180,60,338C4D,2000
shoot_until "$out/match_play_result.png" 10 --colour "$result_title" --colour "$result_ok" ||
    fail "no result box after the game over"
loads=$(count_of 'stop bgm')
click 640 180
back_in_lobby "$loads" "the result box's OK"
stop "$game_pid" || fail "the game did not end cleanly"
echo "match played: 1 passed, 0 failed"
