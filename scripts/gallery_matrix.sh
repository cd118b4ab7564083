#!/usr/bin/env bash
# Renders every template of the gallery (build/data/templates/*.mpg) in every output format
# lumivex-render offers, with the demo photos and song, and checks each file with the real
# clients: ffprobe (streams, size, frame rate, length), dvdauthor (DVD), vcdimager (VCD, SVCD),
# and a full decode by the ffmpeg program. Prints a table; exits 1 when any cell fails.
#
#   scripts/gallery_matrix.sh [TEMPLATE...]      (names without .mpg; all when none given)
#
# LUMIVEX_BUILD_DIR picks the build (default build/), LUMIVEX_MATRIX_OUT keeps the outputs
# (default: a temporary folder, removed at the end). Takes a long while: it is not part of CI.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMIVEX_BUILD_DIR:-$here/build}
render=$build/bin/lumivex-render
demo=$build/data/demo
for tool in ffprobe ffmpeg dvdauthor vcdimager; do
  command -v "$tool" >/dev/null || { echo "gallery_matrix: $tool is missing" >&2; exit 2; }
done
[ -x "$render" ] || { echo "gallery_matrix: build $render first" >&2; exit 2; }

work=$(mktemp -d)
out=${LUMIVEX_MATRIX_OUT:-$work/out}
mkdir -p "$out"
trap 'rm -rf "$work"' EXIT
export LUMIVEX_DRIVE=$work/drive QT_QPA_PLATFORM=offscreen
"$build/bin/lumivex-install-data" "$LUMIVEX_DRIVE" >/dev/null

# label | render options | codecs (video,audio) | lines | frame rate
formats=(
  "VCD-PAL|--format VCD --tv PAL|mpeg1video,mp2|288|25/1"
  "VCD-NTSC|--format VCD --tv NTSC|mpeg1video,mp2|240|30000/1001"
  "SVCD-PAL|--format SVCD --tv PAL|mpeg2video,mp2|576|25/1"
  "SVCD-NTSC|--format SVCD --tv NTSC|mpeg2video,mp2|480|30000/1001"
  "DVD-PAL|--format DVD --tv PAL|mpeg2video,ac3|576|25/1"
  "DVD-NTSC|--format DVD --tv NTSC|mpeg2video,ac3|480|30000/1001"
  "AVI|--format AVI|mpeg4,mp3||25/1"
  "MP4-720|--format MP4 --size 720|h264,aac|720|25/1"
  "MP4-1080|--format MP4 --size 1080|h264,aac|1080|25/1"
)

if [ $# -gt 0 ]; then
  templates=("$@")
else
  templates=()
  for p in "$build"/data/templates/*.mpg; do templates+=("$(basename "$p" .mpg)"); done
fi

# Template length in seconds, from the package directory as the program reads it.
seconds() {
  "$build/bin/lumivex-pack" inspect "$build/data/templates/$1.mpg" |
    awk -F'\t' '$1 == "moban_suiListView" { print $7 * 0.04; exit }'
}

# Checks one output; prints "ok" or what failed.
check() {
  local file=$1 codecs=$2 lines=$3 rate=$4 length=$5 kind=$6 tv=$7 dir=$8
  local problems=() vcodec acodec height frate duration
  vcodec=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of default=nw=1:nk=1 "$file")
  acodec=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of default=nw=1:nk=1 "$file")
  height=$(ffprobe -v error -select_streams v:0 -show_entries stream=height -of default=nw=1:nk=1 "$file")
  frate=$(ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of default=nw=1:nk=1 "$file")
  duration=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$file")
  [ "$vcodec,$acodec" = "$codecs" ] || problems+=("codecs $vcodec,$acodec")
  [ -z "$lines" ] || [ "$height" = "$lines" ] || problems+=("height $height")
  [ "$frate" = "$rate" ] || problems+=("rate $frate")
  awk -v d="$duration" -v l="$length" 'BEGIN { exit !(d > l - 0.3 && d < l + 0.5) }' ||
    problems+=("length $duration of $length")
  local errors
  # The MPEG-PS demuxer reads an audio packet twice now and then, which the null muxer reports;
  # the ffmpeg program's own -target pal-dvd files show it too, so it is no fault of the file.
  errors=$(ffmpeg -v error -i "$file" -f null - 2>&1 | grep -v "non monotonically increasing dts" | head -3 || true)
  [ -z "$errors" ] || problems+=("decode: $errors")
  case $kind in
    DVD)
      if ! VIDEO_FORMAT=$tv dvdauthor -o "$dir/dvd" -t "$file" >"$dir/dvdauthor.log" 2>&1 ||
         grep -q "ERR:" "$dir/dvdauthor.log" ||
         ! VIDEO_FORMAT=$tv dvdauthor -o "$dir/dvd" -T >>"$dir/dvdauthor.log" 2>&1 ||
         [ ! -f "$dir/dvd/VIDEO_TS/VTS_01_1.VOB" ]; then
        problems+=("dvdauthor: $(grep -m1 ERR: "$dir/dvdauthor.log" || tail -1 "$dir/dvdauthor.log")")
      fi ;;
    VCD|SVCD)
      local type=vcd2; [ "$kind" = SVCD ] && type=svcd
      if ! vcdimager -t $type -c "$dir/v.cue" -b "$dir/v.bin" "$file" >"$dir/vcdimager.log" 2>&1 ||
         grep -qi "error" "$dir/vcdimager.log"; then
        problems+=("vcdimager: $(grep -m1 -i error "$dir/vcdimager.log" || tail -1 "$dir/vcdimager.log")")
      fi ;;
  esac
  if [ ${#problems[@]} -eq 0 ]; then echo ok; else (IFS=';'; echo "${problems[*]}"); fi
}

printf '| Template |'; for f in "${formats[@]}"; do printf ' %s |' "${f%%|*}"; done; printf '\n'
printf '|---|'; for _ in "${formats[@]}"; do printf -- '---|'; done; printf '\n'
failed=0
failures=()
for t in "${templates[@]}"; do
  length=$(seconds "$t")
  printf '| %s (%s s) |' "$t" "$length"
  for f in "${formats[@]}"; do
    IFS='|' read -r label options codecs lines rate <<<"$f"
    dir=$work/cell/$t-$label
    rm -rf "$dir"; mkdir -p "$dir"
    name=$out/$t-$label
    start=$(date +%s.%N)
    # shellcheck disable=SC2086 # options are words
    if "$render" --template "$build/data/templates/$t.mpg" --photo "$demo"/photos/* \
        --music "$demo/song.mp3" --length templates $options -o "$name" >"$dir/render.log" 2>&1; then
      took=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.0f", e - s }')
      file=$(ls "$name".* | head -1)
      result=$(check "$file" "$codecs" "$lines" "$rate" "$length" "${label%%-*}" "${label#*-}" "$dir")
    else
      took=-; result="render failed: $(tail -1 "$dir/render.log")"
    fi
    if [ "$result" = ok ]; then
      printf ' ok %ss |' "$took"
    else
      printf ' FAIL |'
      failures+=("$t $label: $result")
      failed=1
    fi
    rm -rf "$dir"
    [ -n "${LUMIVEX_MATRIX_OUT:-}" ] || rm -f "$name".*
  done
  printf '\n'
done
for line in "${failures[@]+"${failures[@]}"}"; do echo "$line"; done
exit $failed
