#!/usr/bin/env bash
# Screenshot of the real program under Xvfb: the three sample templates imported through the
# open dialog, the template pages shown from the drop-down menu, template 2 previewed.
# Usage: scripts/screenshot_templates.sh [build dir] [output png] [open dialog png]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
out=${2:-$here/docs/template_browser.png}
dialog_out=${3:-$here/docs/file_dialog.png}
drive=$(mktemp -d)
display=:${LUMIVEX_SHOT_DISPLAY:-77}
export LUMIVEX_DRIVE=$drive DISPLAY=$display
"$build/bin/lumivex-install-data" "$drive" >/dev/null
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -rf "$drive"
}
trap cleanup EXIT
sleep 2
"$build/bin/lumivex" >"${LUMIVEX_SHOT_LOG:-/dev/null}" 2>&1 &
program=$!
sleep 6
xdotool key Escape # the intro page
sleep 1
eval "$(xdotool getwindowgeometry --shell "$(xdotool search --name '《Lumivex》' | head -1)")"
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click "${@:3}" 1; }
click 812 69 # "导入模板"
sleep 3
xdotool type --delay 20 "$build/data/templates/"
xdotool key Return
sleep 2
(
  eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name "^导入模板$" | tail -1)")"
  ffmpeg -v error -y -f x11grab -video_size 1280x800 -i "$display" -frames:v 1 \
    -vf "crop=$WIDTH:$HEIGHT:$X:$Y" "$dialog_out"
)
xdotool type --delay 20 '"Spring.mpg" "Seaside.mpg" "Lullaby.mpg"'
xdotool key Return
sleep 8
click 800 22  # drop-down menu
sleep 1
click 811 127 # "浏览模板"
sleep 1
click 159 90 --repeat 2 --delay 80 # double-click on template 2
sleep 6
xdotool mousemove $((X + 600)) $((Y + 640))
sleep 1
ffmpeg -v error -y -f x11grab -video_size 1280x800 -i "$display" -frames:v 1 -vf "crop=899:675:$X:$Y" "$out"
echo "$out $dialog_out"
