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
programs="lumivex lumivex-render lumivex-pack lumivex-install-data"
for f in share/applications/lumivex.desktop share/icons/hicolor/scalable/apps/lumivex.svg \
         share/metainfo/app.lumivex.Lumivex.metainfo.xml share/mime/packages/lumivex-template.xml \
         share/doc/lumivex/copyright share/doc/lumivex/changelog.gz \
         share/lumivex/root/vardex/vaxo/l_s_2/l_s_2.dll; do
  [ -e "$usr/$f" ] || { echo "missing from the package: $f" >&2; exit 1; }
done
for p in $programs; do
  for f in "bin/$p" "share/man/man1/$p.1.gz"; do
    [ -e "$usr/$f" ] || { echo "missing from the package: $f" >&2; exit 1; }
  done
  # Every manual renders without a warning from man and groff.
  warnings=$(MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$p.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "man -l $p.1.gz: $warnings" >&2; exit 1; }
  MANWIDTH=80 man -l "$usr/share/man/man1/$p.1.gz" | grep -q -- "--version" ||
    { echo "$p.1.gz does not show the options" >&2; exit 1; }
done

# Debian's checks: lintian (no error, no warning), the desktop entry, the AppStream metadata.
lintian --fail-on error,warning "$deb"
desktop-file-validate "$usr/share/applications/lumivex.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/app.lumivex.Lumivex.metainfo.xml"
# Its screenshots are the ones in docs/, at the sizes it declares.
grep -o '<image type="source" width="[0-9]*" height="[0-9]*">[^<]*' \
    "$usr/share/metainfo/app.lumivex.Lumivex.metainfo.xml" |
  while IFS= read -r image; do
    size=$(sed 's/.*width="\([0-9]*\)" height="\([0-9]*\)".*/\1 x \2/' <<<"$image")
    shot=$here/docs/${image##*/}
    file "$shot" | grep -q "PNG image data, $size," || { echo "screenshot $shot is not a $size PNG" >&2; exit 1; }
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
