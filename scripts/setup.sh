#!/usr/bin/env bash
# Installs the Debian packages Lumivex needs (idempotent), configures and builds
# into build/ (or $LUMIVEX_BUILD_DIR), and installs the supplied data tree.
#   scripts/setup.sh [TARGET...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMIVEX_BUILD_DIR:-$here/build}

# LUMIVEX_PACKAGES=build: only the packages to build and run the programs (those above the
# list's "-- tests" line); otherwise all of them.
if [ "${LUMIVEX_PACKAGES:-all}" = build ]; then
  mapfile -t pkgs < <(sed '/^# -- tests/q' "$here/scripts/packages.txt" | grep -v '^#' | sed '/^$/d')
else
  mapfile -t pkgs < <(grep -v '^#' "$here/scripts/packages.txt" | sed '/^$/d')
fi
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
# Targets to build may be named (scripts/demo.sh builds only the programs and their data);
# without any, everything is built: tests, benchmarks, fuzz replays, manual pages.
cmake --build "$build" ${1:+--target "$@"}
"$build/bin/lumivex-install-data"
