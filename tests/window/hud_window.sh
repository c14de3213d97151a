#!/usr/bin/env bash
# The match HUD in a window: hud_window starts a mission in the cave, steps
# the use column, taps the operate button and shows the result box, writing a
# picture of each; then each picture is checked where its widgets stand
# (screen pixels, y up, from the HUD layout and the box template).
# usage: hud_window.sh HUD_WINDOW WINDOW_SHOT OUTDIR
set -uo pipefail
hud=$1 shot=$2 out=$3
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
begin "$hud" "$out"
"$hud" --out "$out" || exit 1
status=0
# The HUD: clock, mission box, prop bar, use column and operate button all
# draw; white text is the mission's and the roles' names.
"$shot" --check "$out/hud.png" --inside 380,570,520,150 --inside 0,380,1280,120 --inside 780,550,180,45 --not-plain 20,632,190,68 --not-plain 380,570,520,150 \
    --not-plain 400,18,500,112 --not-plain 1070,150,170,430 --not-plain 905,55,150,150 || status=1
# The result box: white text only on it (the level line and the OK label);
# the level line has its own strokes, and the reward cells draw.
"$shot" --check "$out/result_box.png" --inside 340,130,600,460 --text 390,470,300,40 \
    --not-plain 370,240,540,100 || status=1
[ $status -eq 0 ] && echo "hud window checks: 2 passed, 0 failed"
exit $status
