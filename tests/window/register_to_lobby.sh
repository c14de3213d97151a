#!/usr/bin/env bash
# Plays as a person would, with real X input: clicks the name field, types a
# name, clicks the register button and waits for the stored cookie; then
# starts the game again on the same data directory, where the cookie must
# log in and reach the lobby (checked on a screenshot).
# usage: register_to_lobby.sh KORVANE STANDIN WINDOW_SHOT OUTDIR
# Runs on a display (run_under_xvfb.sh): everything that goes wrong fails.
set -uo pipefail
korvane=$1 standin=$2 shot=$3 out=$4
if ! command -v xdotool >/dev/null 2>&1; then
    echo "FAIL: xdotool is not installed (scripts/setup installs it)" >&2
    exit 1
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
    tail -n 15 "$tmp/game.log" >&2 2>/dev/null
    exit 1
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
# exec: the background job is the game itself, so its pid takes the signal.
run_game() {
    SDL_AUDIODRIVER=dummy exec "$korvane" --software --web-service "http://127.0.0.1:$http" \
        --default-server "127.0.0.1:$game" --data-dir "$data" "$@" >"$tmp/game.log" 2>&1
}

run_game &
game_pid=$!
# The window fills the 1280x720 screen at the origin; points are y down.
timeout 20 xdotool search --sync --name '^korvane$' >/dev/null || fail "no game window"
# The register scene follows the logo; until it is up the clicks find nothing,
# so each round empties the field and tries again.
registered=
for _ in $(seq 30); do
    xdotool mousemove 640 310 click 1
    sleep 0.2
    xdotool key --delay 20 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
    xdotool type --delay 40 hero1
    sleep 0.2
    xdotool mousemove 640 460 click 1
    sleep 0.8
    if compgen -G "$data/secure/cookie-*" >/dev/null; then
        registered=1
        break
    fi
done
[ -n "$registered" ] || fail "registering stored no cookie"
sleep 1
kill "$game_pid" 2>/dev/null
wait "$game_pid"
rc=$?
game_pid=
# SDL turns the terminate signal into a quit: the game ends cleanly.
[ $rc -eq 0 ] || fail "the game ended with $rc after registering"

# Again, on the stored cookie: no register scene, straight to the lobby.
run_game --screenshot "300:$out/lobby.png" &
game_pid=$!
for _ in $(seq 600); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the second run did not end after its screenshot"
wait "$game_pid"
rc=$?
game_pid=
[ $rc -eq 0 ] || fail "the second run ended with $rc"
# Whatever else the lobby shows, its title "大 厅" stands along the top in its
# own yellow, a real amount of it; painted over, the check must refuse it.
title=(--inside 0,0,1280,720 --colour 0,624,1280,96,FFDB66,250)
"$shot" --check "$out/lobby.png" "${title[@]}" || exit 1
"$shot" --paint "$out/lobby.png" "$tmp/broken.png" --fill 0,624,1280,96,000000 || exit 1
if "$shot" --check "$tmp/broken.png" "${title[@]}" >/dev/null 2>&1; then
    fail "the lobby check passes with the title painted out"
fi
grep -q "screenshot written" "$tmp/game.log" || fail "no lobby screenshot"
# The lobby: its profile button on the left, and the strip under the room
# list bare (a box or the register scene would not leave it so).
"$shot" --check "$out/lobby.png" --inside 0,0,1280,720 --not-plain 25,330,220,64 --plain 290,0,970,20 || exit 1
echo "register to lobby: 1 passed, 0 failed"
