#!/usr/bin/env bash
# The lobby in a real window, played with real X input: registers a name,
# reaches the lobby and its room list (screenshot), opens the profile panel
# and taps a bag cell (screenshot), goes back to the list and taps the first
# room, which leads through "Loading" into the room's match scene (screenshot);
# then, once the shop scene is shipped, from the lobby's shop panel to it.
# usage: lobby_rooms.sh KORVANE STANDIN WINDOW_SHOT OUTDIR
# Exit 77 (skipped) without xdotool or a display.
set -uo pipefail
korvane=$1 standin=$2 shot=$3 out=$4
assets=$(cd "$(dirname "$0")/../../assets" && pwd)
if ! command -v xdotool >/dev/null 2>&1; then
    echo "SKIP: xdotool is not installed" >&2
    exit 77
fi
"$shot" --probe || exit $?
mkdir -p "$out"
tmp=$(mktemp -d)
standin_pid= game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null && wait "$standin_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    tail -n 20 "$tmp/game.log" >&2 2>/dev/null
    exit 1
}
# Waits (bounded) until the file exists.
wait_for_file() {
    for _ in $(seq 400); do
        [ -s "$1" ] && return 0
        kill -0 "$game_pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}
# A click at a point of the interface (origin lower-left, y up; the window
# fills the 1280x720 screen at the origin, and X counts y down).
click() {
    xdotool mousemove "$1" $((720 - $2)) click 1
    sleep 0.3
}

"$standin" --port 0 --http-port 0 >"$tmp/standin.out" 2>&1 &
standin_pid=$!
for _ in $(seq 50); do
    grep -q 'http port:' "$tmp/standin.out" && break
    sleep 0.1
done
game=$(sed -n 's/^game port: //p' "$tmp/standin.out")
http=$(sed -n 's/^http port: //p' "$tmp/standin.out")
[ -n "$game" ] && [ -n "$http" ] || fail "the stand-in did not start: $(cat "$tmp/standin.out")"

data="$tmp/data"
run_game() {
    SDL_AUDIODRIVER=dummy exec "$korvane" --software --web-service "http://127.0.0.1:$http" \
        --default-server "127.0.0.1:$game" --data-dir "$data" "$@" >"$tmp/game.log" 2>&1
}

# Register: the name field and the button of the register scene.
run_game &
game_pid=$!
timeout 20 xdotool search --sync --name '^korvane$' >/dev/null || fail "no game window"
registered=
for _ in $(seq 30); do
    click 640 410
    xdotool key --delay 20 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
    xdotool type --delay 40 hero2
    sleep 0.2
    click 640 260
    sleep 0.5
    if compgen -G "$data/secure/cookie-*" >/dev/null; then
        registered=1
        break
    fi
done
[ -n "$registered" ] || fail "registering stored no cookie"
sleep 1
kill "$game_pid" 2>/dev/null
wait "$game_pid"
game_pid=

# Log in on the stored cookie; pictures at frames far enough apart for the clicks between them.
run_game --screenshot "360:$tmp/lobby.png" --screenshot "560:$tmp/profile.png" --screenshot "1000:$tmp/match.png" &
game_pid=$!
timeout 20 xdotool search --sync --name '^korvane$' >/dev/null || fail "no game window"
wait_for_file "$tmp/lobby.png" || fail "no lobby screenshot"
click 135 362   # 个人信息
click 382 278   # the bag's first cell
wait_for_file "$tmp/profile.png" || fail "no profile screenshot"
click 135 362   # back to the room list
click 555 499   # the first room
wait_for_file "$tmp/match.png" || fail "no match screenshot"
for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
wait "$game_pid"
rc=$?
game_pid=
[ $rc -eq 0 ] || fail "the run ended with $rc"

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
    run_game --screenshot "360:$tmp/lobby2.png" --screenshot "800:$tmp/shop.png" &
    game_pid=$!
    timeout 20 xdotool search --sync --name '^korvane$' >/dev/null || fail "no game window"
    wait_for_file "$tmp/lobby2.png" || fail "no lobby screenshot before the shop"
    click 135 262   # 商 店
    click 775 85    # 进入商城
    wait_for_file "$tmp/shop.png" || fail "no shop screenshot"
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    wait "$game_pid"
    rc=$?
    game_pid=
    [ $rc -eq 0 ] || fail "the shop run ended with $rc"
    cp "$tmp/shop.png" "$out/lobby_to_shop.png"
    grep -q "stop bgm" "$tmp/game.log" || fail "the loading scene was not passed on the way to the shop"
    grep -Eq "loading scene failed|scene not found" "$tmp/game.log" && fail "the shop scene did not load"
else
    echo "the shop scene is not shipped yet: the way to it is not checked"
fi
echo "lobby rooms: 1 passed, 0 failed"
