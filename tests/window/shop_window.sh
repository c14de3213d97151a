#!/usr/bin/env bash
# The shop scene in a window: shop_window walks into the zones, buys and
# crafts against the stand-in and writes a screenshot of the scene and of
# each panel; then each picture is checked where its panel stands (screen
# pixels, y up, from the templates).
# usage: shop_window.sh SHOP_WINDOW WINDOW_SHOT OUTDIR
set -uo pipefail
shop=$1 shot=$2 out=$3
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
begin "$shop" "$out"
"$shop" --out "$out" || exit 1
status=0
# White text lies on the panel's window (140,60 1000x600) and the back button
# (20,644 170x56) alone.
panel=(--inside 140,60,1000,600 --inside 20,644,170,56)
# The scene: the legend of the zones, the back button and the ground.
"$shot" --check "$out/mall.png" --inside 20,644,170,56 --not-plain 280,662,720,44 --not-plain 400,200,480,300 || status=1
# The shop panel: products, the buy button and the bag.
"$shot" --check "$out/shop_panel.png" "${panel[@]}" --not-plain 160,310,570,290 --not-plain 830,335,200,60 \
    --not-plain 160,80,770,200 || status=1
# The crafting panel: recipes, the craft button and the bag.
"$shot" --check "$out/crafting_panel.png" "${panel[@]}" --not-plain 160,310,380,290 --not-plain 870,370,200,60 \
    --not-plain 160,80,770,200 || status=1
# The debug panel at the upper left, its fields white.
"$shot" --check "$out/debug_panel.png" --inside 20,348,440,282 --inside 20,644,170,56 \
    --not-plain 120,560,200,26 || status=1
[ $status -eq 0 ] && echo "shop window checks: 4 passed, 0 failed"
exit $status
