#!/usr/bin/env bash
# Makes the Debian package from a finished build (default build/), checks that every package it
# depends on is installed here, unpacks it into a scratch root, and renders the demo album to MP4
# with the unpacked programs and their supplied data only, from a folder outside the checkout.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/lumivex_*.deb | head -n 1)
echo "Package: $deb"
dpkg-deb -f "$deb" Depends

# Each dependency (the first of alternatives) must be an installed package.
missing=0
while read -r dep; do
  [ -z "$dep" ] && continue
  if ! dpkg-query -W -f='${Status}\n' "$dep" 2>/dev/null | grep -q "install ok installed"; then
    echo "dependency not installed: $dep" >&2
    missing=1
  fi
done < <(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/|.*//; s/([^)]*)//g; s/[[:space:]]//g')
[ "$missing" -eq 0 ]

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
usr=$scratch/root/usr
for f in bin/lumivex bin/lumivex-render bin/lumivex-pack bin/lumivex-install-data \
         share/applications/lumivex.desktop share/icons/hicolor/scalable/apps/lumivex.svg \
         share/lumivex/root/vardex/vaxo/l_s_2/l_s_2.dll; do
  [ -e "$usr/$f" ] || { echo "missing from the package: $f" >&2; exit 1; }
done
if grep -rlF "$here" "$usr/bin"; then
  echo "a program names the checkout" >&2
  exit 1
fi

# Only the unpacked programs on PATH, run from the scratch folder with a drive of their own.
cd "$scratch"
share=$usr/share/lumivex
env -i HOME="$scratch" PATH="$usr/bin:/usr/bin:/bin" LUMIVEX_DRIVE="$scratch/drive" QT_QPA_PLATFORM=offscreen \
  sh -c 'lumivex-install-data && exec lumivex-render "$@"' render \
  --template "$share/templates/Spring.mpg" "$share/templates/Seaside.mpg" "$share/templates/Lullaby.mpg" \
             "$share/templates/Spring.mpg" "$share/templates/Seaside.mpg" \
  --photo "$share"/demo/photos/* --music "$share/demo/song.mp3" --lyrics "$share/demo/song.lrc" \
  --format MP4 -o "$scratch/demo" >/dev/null
ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 "$scratch/demo.mp4"
test "$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 "$scratch/demo.mp4")" = h264
echo "The installed programs rendered the demo album."
