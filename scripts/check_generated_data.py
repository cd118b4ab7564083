#!/usr/bin/env python3
"""Checks that the committed generated data is what its generators write today.

Each generator (data/templates/make_templates.py, data/templates/make_gallery.py,
data/movies/make_supplied_movies.py) runs in a copy of the data folder's scripts in a temporary
folder; every file it writes must equal the committed one, and every committed file in a folder
the generators own must be written by one of them. Fails naming each drifting file.
Run from anywhere: python3 scripts/check_generated_data.py
"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GENERATORS = ["data/templates/make_templates.py", "data/templates/make_gallery.py",
              "data/movies/make_supplied_movies.py"]
# Folders whose every file comes from a generator (besides the generators themselves).
OWNED = ["data/templates", "data/root/vardex/vaxo/l_s_2"]


def files_below(top):
    out = set()
    for folder, dirs, names in os.walk(top):
        dirs[:] = [d for d in dirs if d != "__pycache__"]  # python's own, when a generator imports another
        for name in names:
            out.add(os.path.relpath(os.path.join(folder, name), top))
    return out


def main():
    problems = []
    written = {}  # path relative to the checkout -> the generator that wrote it
    with tempfile.TemporaryDirectory() as tmp:
        for script in GENERATORS:
            for folder in {os.path.dirname(s) for s in GENERATORS}:
                os.makedirs(os.path.join(tmp, folder), exist_ok=True)
            for s in GENERATORS:
                shutil.copy(os.path.join(ROOT, s), os.path.join(tmp, s))
            before = files_below(tmp)
            subprocess.run([sys.executable, os.path.join(tmp, script)], cwd=tmp, check=True)
            for path in sorted(files_below(tmp) - before):
                written[path] = script
        for path, script in sorted(written.items()):
            committed = os.path.join(ROOT, path)
            if not os.path.exists(committed):
                problems.append(f"{path}: written by {script} but not committed")
            elif not filecmp.cmp(committed, os.path.join(tmp, path), shallow=False):
                problems.append(f"{path}: differs from what {script} writes")
    present = sorted(os.path.join(folder, p) for folder in OWNED for p in files_below(os.path.join(ROOT, folder)))
    for path in present:
        if path not in written and path not in GENERATORS:
            problems.append(f"{path}: committed in a generated folder but written by no generator")
    for p in problems:
        print("generated data drift: " + p, file=sys.stderr)
    if problems:
        print("Run the generators named above and commit what they write.", file=sys.stderr)
        return 1
    print(f"generated data: {len(written)} files as their generators write them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
