#!/usr/bin/env bash
# Frame rate of the window backend at 1280x720 with Mesa's software
# rasteriser, uncapped, on a private X server: the register scene, maps of
# 500 and 2,500 boxes (alone, and under the message box), a full match's
# load, each map beside the bare reference program drawing it in the same run;
# then the cave's real match among its ghosts, against the stand-in.
# usage: measure_fps.sh BUILD_DIR [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: measure_fps.sh BUILD_DIR [SECONDS]}
seconds=${2:-5}
shot="$build/bin/window_shot"
bare="$build/bin/bare_boxes"
export SDL_AUDIODRIVER=dummy
run() {
    # shellcheck disable=SC2068
    "$here/run_under_xvfb.sh" $@ 2>/dev/null | grep '^fps:'
}
run "$shot" --fps "$seconds" --scene Register
for boxes in 500 2500; do
    run "$shot" --fps "$seconds" --boxes "$boxes" --no-ui
    run "$bare" --fps "$seconds" --boxes "$boxes"
    run "$shot" --fps "$seconds" --boxes "$boxes"
done
run "$shot" --fps "$seconds" --match
pictures=$(mktemp -d)
run "$build/bin/window_match_pawns" --out "$pictures" --fps "$seconds"
rm -rf "$pictures"
