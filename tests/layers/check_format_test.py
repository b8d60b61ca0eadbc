#!/usr/bin/python3
"""The format check names a file clang-format would change and passes a formatted tree."""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(os.path.dirname(HERE))
CHECK = os.path.join(HERE, "check_format.py")


def run(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


def main():
    with tempfile.TemporaryDirectory() as root:
        shutil.copy(os.path.join(REPOSITORY, ".clang-format"), root)
        for folder in ("src", "third_party"):
            os.makedirs(os.path.join(root, folder))
        good = os.path.join(root, "src", "good.cpp")
        with open(good, "w") as f:
            f.write("int   answer( ){return 42;}\n")
        subprocess.run(["clang-format", "-i", "--style=file", good], cwd=root, check=True)
        # A file from elsewhere is not the tree's to format.
        with open(os.path.join(root, "third_party", "theirs.cpp"), "w") as f:
            f.write("int   theirs( ){return 1;}\n")
        first = run(root)
        assert first.returncode == 0, first.stdout + first.stderr

        with open(os.path.join(root, "src", "bad.h"), "w") as f:
            f.write("int   bad( ){return 1;}\n")
        second = run(root)
        assert second.returncode == 1, second.stdout + second.stderr
        assert "src/bad.h" in second.stdout and "good.cpp" not in second.stdout, second.stdout
    print("ok")


if __name__ == "__main__":
    main()
