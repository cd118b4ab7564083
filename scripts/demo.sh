#!/usr/bin/env bash
# Sets up Lumivex and renders the bundled demo album (five templates of the gallery, a dozen
# photos, a song and its lyrics, all made by the build) into a DVD file with lumivex-render.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMIVEX_BUILD_DIR:-$here/build}
# Only what the demo needs: the packages to build and run the programs, and the programs and the
# data (no tests, benchmarks or fuzz replays), without debug information (a third less time to
# compile; scripts/setup.sh alone builds with it).
LUMIVEX_PACKAGES=build LUMIVEX_CMAKE_ARGS="-DCMAKE_BUILD_TYPE=Release ${LUMIVEX_CMAKE_ARGS:-}" \
  "$here/scripts/setup.sh" lumivex_programs_and_data

demo=$build/data/demo
templates=$build/data/templates
out=$build/demo
mkdir -p "$out"
"$build/bin/lumivex-render" \
  --template "$templates/Opening.mpg" "$templates/Triptych.mpg" "$templates/PrintStack.mpg" \
             "$templates/HeartFrame.mpg" "$templates/Travel.mpg" \
  --photo "$demo"/photos/* \
  --music "$demo/song.mp3" --lyrics "$demo/song.lrc" \
  --format DVD --tv PAL --quality low --length templates \
  -o "$out/lumivex-demo"
echo
echo "The demo album is ready: $out/lumivex-demo.mpg"
echo "(DVD MPEG-2, PAL, 70 s; it plays in any media player, e.g. mpv or ffplay.)"
