#!/usr/bin/env python3
"""Checks that the program starts without Qt WebEngine: neither wertanphp nor any library it loads
at start (ldd lists them all, however deep) is a Qt WebEngine library. The engine lives in its own
module, which the program loads when a web view is first needed.

Usage: check_program_links.py PROGRAM [MODULE]
  exit 0 when PROGRAM loads no Qt WebEngine library; else prints each one. With MODULE (the web
  engine's module), the check is also shown to find such libraries: MODULE must list them.
"""
import re
import subprocess
import sys

WEBENGINE_LIBRARY = re.compile(r'libQt\d*WebEngine\w*\.so[.\d]*')


def loaded_libraries(path):
    """The libraries the dynamic loader maps for path, as ldd lists them."""
    result = subprocess.run(['ldd', path], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f'ldd {path} failed: {result.stderr.strip() or result.stdout.strip()}')
    return result.stdout


def webengine_libraries(ldd_output):
    return sorted({m.group(0) for m in WEBENGINE_LIBRARY.finditer(ldd_output)})


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    program = sys.argv[1]
    found = webengine_libraries(loaded_libraries(program))
    for library in found:
        print(f'{program} loads {library} at start; only the web engine module may link it')
    status = 1 if found else 0
    if len(sys.argv) == 3:
        module = sys.argv[2]
        in_module = webengine_libraries(loaded_libraries(module))
        if not in_module:
            print(f'{module} lists no Qt WebEngine library: the check would not see one')
            status = 1
        else:
            print(f'{module} loads {", ".join(in_module)}: the check sees them')
    return status


if __name__ == '__main__':
    sys.exit(main())
