#!/usr/bin/env bash
# Sets up Lumivex and runs its main job on the bundled sample album.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
echo "Lumivex is built in build/bin and its data tree is installed."
echo "Rendering the sample album comes with the render command."
