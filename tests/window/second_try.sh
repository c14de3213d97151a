#!/usr/bin/env bash
# Runs a long played-through window script once more when it fails: its walk
# covers a distance that varies with the machine's load, and a miss on a busy
# machine says nothing about the game. A second failure fails the test.
# usage: second_try.sh SCRIPT ARGS...
set -uo pipefail
"$@" && exit 0
rc=$?
[ $rc -eq 77 ] && exit 77
echo "first try failed ($rc); trying once more" >&2
"$@"
