#!/usr/bin/env bash
# Installs the Debian packages Lumivex needs (idempotent), configures and builds
# into build/ (or $LUMIVEX_BUILD_DIR), and installs the supplied data tree.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMIVEX_BUILD_DIR:-$here/build}

mapfile -t pkgs < <(grep -v '^#' "$here/scripts/packages.txt" | sed '/^$/d')
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${LUMIVEX_CMAKE_ARGS:-}
cmake --build "$build"
"$build/bin/lumivex-install-data"
