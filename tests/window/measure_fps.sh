#!/usr/bin/env bash
# Frame rate of the window backend at 1280x720 with the software renderer,
# on a private X server: the register scene, and a map of 500 boxes (alone,
# and under the message box). usage: measure_fps.sh BUILD_DIR [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: measure_fps.sh BUILD_DIR [SECONDS]}
seconds=${2:-5}
shot="$build/bin/window_shot"
export SDL_AUDIODRIVER=dummy
for args in "--scene Register" "--boxes 500 --no-ui" "--boxes 500"; do
    # shellcheck disable=SC2086
    "$here/run_under_xvfb.sh" "$shot" --fps "$seconds" $args 2>/dev/null | grep '^fps:'
done
