#!/usr/bin/env bash
# Compiles every source of the core library for 64-bit ARM (syntax and types only, clang), so that
# code for one processor family stays behind its guard with a portable twin beside it. Uses the
# compile commands of an x86-64 build folder and Debian's arm64 cross headers; the library headers
# of the build machine (Qt, FFmpeg) stand in for their arm64 twins, which differ only in sizes that
# both targets share.
# Usage: scripts/aarch64_check.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure first" >&2; exit 1; }
for dir in /usr/aarch64-linux-gnu/include /usr/aarch64-linux-gnu/include/c++/12; do
  [ -d "$dir" ] || { echo "missing $dir: install libc6-dev-arm64-cross and libstdc++-12-dev-arm64-cross" >&2; exit 1; }
done
python3 - "$build" <<'EOF'
import json, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

build = sys.argv[1]
commands = [c for c in json.load(open(f"{build}/compile_commands.json"))
            if "/lumivex_core.dir/" in c.get("command", "") or "/lumivex_core.dir/" in c.get("output", "")]
if not commands:
    sys.exit("no source of lumivex_core in the compile commands")

def check(entry):
    args = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
    keep, skip = [], False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a in ("-o", "-c"):
            skip = True
            continue
        if a.startswith(("-W", "-m", "-O", "-g", "-f")) and a != "-fPIC":
            continue
        keep.append(a)
    cmd = (["clang++", "--target=aarch64-linux-gnu", "-fsyntax-only", "-Werror=unused-command-line-argument",
            "-isystem", "/usr/aarch64-linux-gnu/include/c++/12",
            "-isystem", "/usr/aarch64-linux-gnu/include/c++/12/aarch64-linux-gnu",
            "-isystem", "/usr/aarch64-linux-gnu/include",
            "-idirafter", "/usr/include/x86_64-linux-gnu", "-idirafter", "/usr/include"]
           + keep + [entry["file"]])
    r = subprocess.run(cmd, cwd=entry["directory"], capture_output=True, text=True)
    return entry["file"], r.returncode, r.stderr

failed = 0
with ThreadPoolExecutor(max_workers=2) as pool:
    for path, code, err in pool.map(check, commands):
        if code != 0:
            failed += 1
            print(f"== {path}\n{err}", file=sys.stderr)
print(f"aarch64: {len(commands) - failed} of {len(commands)} core sources compile")
sys.exit(1 if failed else 0)
EOF
