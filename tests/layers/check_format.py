#!/usr/bin/python3
"""Checks that every C++ file of the tree is as clang-format (the repository's .clang-format) writes it.

Usage: check_format.py ROOT [clang-format]
Prints each file that differs, with the command that formats it, and exits 1 when any does.
"""
import os
import subprocess
import sys

FOLDERS = ("src", "tests", "tools", "bench", "fuzz")
EXTENSIONS = (".cpp", ".h")
# Sources that come from elsewhere or are written by a generator keep their own form.
SKIPPED = ("third_party",)


def sources(root):
    for folder in FOLDERS:
        for directory, subfolders, files in os.walk(os.path.join(root, folder)):
            subfolders[:] = sorted(d for d in subfolders if d not in SKIPPED)
            for name in sorted(files):
                if name.endswith(EXTENSIONS):
                    yield os.path.join(directory, name)


def unformatted(root, tool):
    files = list(sources(root))
    differing = []
    for start in range(0, len(files), 100):
        batch = files[start:start + 100]
        run = subprocess.run([tool, "--dry-run", "-Werror", "--style=file"] + batch,
                             cwd=root, capture_output=True, text=True)
        if run.returncode == 0:
            continue
        # clang-format names each file it would change in its warnings.
        differing += [f for f in batch if f + ":" in run.stderr]
        if not any(f + ":" in run.stderr for f in batch):
            raise RuntimeError(run.stderr.strip() or "clang-format failed")
    return [os.path.relpath(f, root) for f in differing]


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    tool = sys.argv[2] if len(sys.argv) > 2 else "clang-format"
    try:
        found = unformatted(root, tool)
    except FileNotFoundError:
        print(f"{tool} is not installed (Debian: clang-format)")
        return 1
    except RuntimeError as error:
        print(error)
        return 1
    for path in found:
        print(f"not formatted: {path}  (clang-format -i {path})")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
