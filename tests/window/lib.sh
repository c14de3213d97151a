# Shared by the window test scripts (sourced, not run): the stand-in and the
# game started and stopped, bounded waits, X input, failing with the logs.
# They run on a display (run_under_xvfb.sh), where whatever goes wrong fails.
# The script sets korvane, standin and shot (the programs) before sourcing it.
# shellcheck shell=bash disable=SC2154

# How long a process may take to start (its ports printed, its window up)
# before the test gives up: generous, for a machine under heavy load.
start_wait=30

_pids=() _logs=()
_log() { [[ " ${_logs[*]} " == *" $1 "* ]] || _logs+=("$1"); }
_track() { _pids+=("$1"); }
_untrack() {
    local p keep=()
    for p in "${_pids[@]}"; do
        [ "$p" = "$1" ] || keep+=("$p")
    done
    _pids=("${keep[@]}")
}
# Newest first: the games go before the stand-in they talk to.
_cleanup() {
    local i
    for ((i = ${#_pids[@]} - 1; i >= 0; i--)); do
        kill "${_pids[i]}" 2>/dev/null && wait "${_pids[i]}" 2>/dev/null
    done
    rm -rf "$tmp"
}

# begin PROGRAM OUTDIR: fails (or skips, 77) when PROGRAM cannot open a
# window here, then makes OUTDIR and the private scratch directory $tmp.
begin() {
    "$1" --probe || exit $?
    mkdir -p "$2"
    tmp=$(mktemp -d)
    trap _cleanup EXIT
}

fail() {
    echo "FAIL: $*" >&2
    local log
    for log in "${_logs[@]}"; do
        echo "--- $(basename "$log")" >&2
        tail -n 15 "$log" >&2 2>/dev/null
    done
    exit 1
}

need_xdotool() {
    command -v xdotool >/dev/null 2>&1 || fail "xdotool is not installed (scripts/setup installs it)"
}

alive() { kill -0 "$1" 2>/dev/null; }
_ended() { ! alive "$1"; }

# wait_until SECONDS PID COMMAND...: polls COMMAND until it succeeds (0), the
# time runs out (1) or PID, unless empty, has ended (2).
wait_until() {
    local end=$((SECONDS + $1)) pid=$2
    shift 2
    while :; do
        "$@" && return 0
        [ -n "$pid" ] && ! alive "$pid" && return 2
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
}
has_file() { [ -s "$1" ]; }
has_line() { grep -q "$1" "$2"; }

# start_standin [ARGS...]: the stand-in on free ports, given in $game_port
# and $http_port; prints why and returns 1 when it does not come up.
# shellcheck disable=SC2120
start_standin() {
    "$standin" --port 0 --http-port 0 "$@" >"$tmp/standin.out" 2>&1 &
    standin_pid=$!
    _track "$standin_pid"
    wait_until "$start_wait" "$standin_pid" has_line 'http port:' "$tmp/standin.out"
    game_port=$(sed -n 's/^game port: //p' "$tmp/standin.out")
    http_port=$(sed -n 's/^http port: //p' "$tmp/standin.out")
    if [ -z "$game_port" ] || [ -z "$http_port" ]; then
        echo "FAIL: the stand-in did not start: $(cat "$tmp/standin.out")" >&2
        return 1
    fi
}
stop_standin() { stop "$standin_pid"; }

# The game against the stand-in, on data directory DATA, its output in LOG.
# run_game DATA LOG ARGS...: in the foreground, bounded, for its exit status.
run_game() {
    local data=$1 log=$2
    shift 2
    _log "$log"
    SDL_AUDIODRIVER=dummy timeout 60 "$korvane" --software --web-service "http://127.0.0.1:$http_port" \
        --default-server "127.0.0.1:$game_port" --data-dir "$data" "$@" >"$log" 2>&1
}
# start_game DATA LOG ARGS...: in the background; $! is then its pid.
start_game() {
    local data=$1 log=$2
    shift 2
    _log "$log"
    SDL_AUDIODRIVER=dummy "$korvane" --software --web-service "http://127.0.0.1:$http_port" \
        --default-server "127.0.0.1:$game_port" --data-dir "$data" "$@" >"$log" 2>&1 &
    _track $!
}

# stop PID: ends it now; returns its exit status (SDL turns the terminate
# signal into a quit, so a game ends with 0).
stop() {
    kill "$1" 2>/dev/null
    wait "$1"
    local rc=$?
    _untrack "$1"
    return $rc
}
# game_ends PID SECONDS WHAT: waits for a game to end by itself after its last
# screenshot, and fails unless it ends in time and cleanly.
game_ends() {
    local pid=$1 what=$3
    wait_until "$2" "" _ended "$pid" || fail "$what did not end after its screenshots"
    wait "$pid"
    local rc=$?
    _untrack "$pid"
    [ $rc -eq 0 ] || fail "$what ended with $rc"
}

# wait_windows PID [COUNT]: until COUNT (default 1) game windows are up while PID runs.
wait_windows() {
    wait_until "$start_wait" "$1" _windows "${2:-1}"
}
_windows() { [ "$(xdotool search --name '^korvane$' 2>/dev/null | wc -l)" -ge "$1" ]; }

# A click at a point of the interface (origin lower-left, y up; the window
# fills the 1280x720 screen at the origin, and X counts y down).
click() {
    xdotool mousemove "$1" $((720 - $2)) click 1
    sleep 0.3
}

# register NAME DATA: types NAME into the register scene of the topmost game
# window and clicks its button until the game on DATA stores a cookie. The
# scene follows the logo; until it is up the clicks find nothing, so each
# round empties the field and tries again.
register() {
    local name=$1 data=$2
    for _ in $(seq 30); do
        click 640 410
        xdotool key --delay 20 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
        xdotool type --delay 40 "$name"
        sleep 0.2
        click 640 260
        sleep 0.5
        compgen -G "$data/secure/cookie-*" >/dev/null && return 0
    done
    return 1
}

# refused WHAT FILE FILL CHECK_ARGS...: the check must refuse FILE with one
# part painted over (FILL is X,Y,W,H,RRGGBB).
refused() {
    local what=$1 file=$2 fill=$3
    shift 3
    "$shot" --paint "$file" "$tmp/broken.png" --fill "$fill" || return 1
    if "$shot" --check "$tmp/broken.png" "$@" >/dev/null 2>&1; then
        echo "FAIL: the check passes $file with $what painted out" >&2
        return 1
    fi
}
