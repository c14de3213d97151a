#!/usr/bin/env bash
# A display whose OpenGL stops short of 3.3: the game says so once and exits
# with 3, it does not crash or hang. usage: no_opengl.sh GAME
set -uo pipefail
game=${1:?usage: no_opengl.sh GAME}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
MESA_GL_VERSION_OVERRIDE=3.0 timeout 60 "$game" --data-dir "$tmp/data" --quit-after 5 >"$tmp/out" 2>&1
rc=$?
if [ $rc -ne 3 ]; then
    echo "FAIL: exit code $rc, want 3" >&2
    cat "$tmp/out" >&2
    exit 1
fi
n=$(grep -c "offers no OpenGL 3.3" "$tmp/out")
if [ "$n" -ne 1 ]; then
    echo "FAIL: the message came $n times" >&2
    cat "$tmp/out" >&2
    exit 1
fi
echo "no OpenGL 3.3: one message, exit code 3"
