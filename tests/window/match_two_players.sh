#!/usr/bin/env bash
# Two players in one room, with real X input: each registers and clicks the
# cave room in the lobby; the second then walks right with the on-screen pad
# (press, drag, release). The first takes a picture before and after that
# walk: the second player's role must have left its place on the first one's
# screen, and the pictures must differ.
# usage: match_two_players.sh KORVANE STANDIN WINDOW_SHOT OUTDIR
# Exit 77 (skipped) without xdotool or a display.
set -uo pipefail
korvane=$1 standin=$2 shot=$3 out=$4
if ! command -v xdotool >/dev/null 2>&1; then
    echo "SKIP: xdotool is not installed" >&2
    exit 77
fi
"$shot" --probe || exit $?
mkdir -p "$out"
tmp=$(mktemp -d)
standin_pid= first_pid= second_pid=
cleanup() {
    for pid in $second_pid $first_pid $standin_pid; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    for who in first second; do
        echo "--- $who" >&2
        tail -n 12 "$tmp/$who.log" >&2 2>/dev/null
    done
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

# exec: the background job is the game itself, so its pid takes the signal.
run_game() {
    local who=$1
    shift
    SDL_AUDIODRIVER=dummy exec "$korvane" --software --web-service "http://127.0.0.1:$http" \
        --default-server "127.0.0.1:$game" --data-dir "$tmp/$who" "$@" >"$tmp/$who.log" 2>&1
}

# Registers under the given name, waits for the lobby and clicks the cave
# room. The newest window lies on top, so the clicks reach it. Points are y down.
enter_room() {
    local who=$1 name=$2
    local registered=
    for _ in $(seq 30); do
        xdotool mousemove 640 310 click 1
        sleep 0.2
        xdotool key --delay 20 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
        xdotool type --delay 40 "$name"
        sleep 0.2
        xdotool mousemove 640 460 click 1
        sleep 0.8
        if compgen -G "$tmp/$who/secure/cookie-*" >/dev/null; then
            registered=1
            break
        fi
    done
    [ -n "$registered" ] || fail "$name: registering stored no cookie"
    for _ in $(seq 100); do
        grep -q '\[info\] Login' "$tmp/$who.log" && break
        sleep 0.1
    done
    # The room grid fills from the server's list; click until the match has built its roles.
    for _ in $(seq 20); do
        sleep 1
        grep -q 'Speed:' "$tmp/$who.log" && return 0
        xdotool mousemove 555 220 click 1
    done
    fail "$name: no match after clicking the room"
}

roles_built() { grep -c 'Speed:' "$tmp/$1.log"; }

# Frames of the first player's pictures: long enough for both to arrive.
run_game first --screenshot "1500:$out/match_before.png" --screenshot "1740:$out/match_after.png" &
first_pid=$!
timeout 20 xdotool search --sync --name '^korvane$' >/dev/null || fail "no window for the first player"
enter_room first hero1

run_game second &
second_pid=$!
for _ in $(seq 100); do
    [ "$(xdotool search --name '^korvane$' 2>/dev/null | wc -l)" -ge 2 ] && break
    sleep 0.1
done
enter_room second hero2
# The second player's map has both roles; the first heard of the second.
[ "$(roles_built second)" -ge 2 ] || fail "the second player's match lacks the first player"

for _ in $(seq 600); do
    grep -q "screenshot written: $out/match_before.png" "$tmp/first.log" && break
    kill -0 "$first_pid" 2>/dev/null || fail "the first player ended early"
    sleep 0.1
done
grep -q "screenshot written: $out/match_before.png" "$tmp/first.log" || fail "no first picture"

# The pad's centre is 220 px from the lower-left corner; right of it is Right.
xdotool mousemove 262 500 mousedown 1
sleep 0.1
xdotool mousemove 300 500
sleep 1.5
xdotool mouseup 1

for _ in $(seq 600); do
    kill -0 "$first_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$first_pid" 2>/dev/null && fail "the first player did not end after its pictures"
wait "$first_pid"
rc=$?
first_pid=
[ $rc -eq 0 ] || fail "the first player ended with $rc"
[ -s "$out/match_after.png" ] || fail "no second picture"
cmp -s "$out/match_before.png" "$out/match_after.png" && fail "the first player saw nothing move"
# On the first player's screen the second stands 16 units to the right, then
# walks off to the right; white is only in the names' band. Rectangles are y up.
"$shot" --check "$out/match_before.png" --inside 0,415,1280,55 --not-plain 716,360,30,40 ||
    fail "the second player is not where it entered"
"$shot" --check "$out/match_after.png" --inside 0,415,1280,55 --plain 716,360,30,40 ||
    fail "the second player did not walk away"
echo "match, two players: 1 passed, 0 failed"
