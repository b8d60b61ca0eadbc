#!/usr/bin/env python3
"""Checks the layering rules of the source tree, so that new windows and subsystems keep them:

- no class or struct named with a Pascal-style "T" + capital prefix;
- no include of the shell ("shell/...") outside src/shell and src/app;
- no file outside a ui/ folder includes a header from a ui/ folder (src/app aside);
- src/text includes no subsystem, only other text/ headers;
- model files (outside ui/, platform/qt/ and app/) include no QtGui or QtWidgets header;
- no command of the main window is looked up by a string (action("Menu..."), menu(QStringLiteral(
  "Popup...")), ...) outside the command registry's own files: code names commands by their ids.

Usage: check_layers.py SRC_DIR   (exit 0 when every rule holds; else prints each breach)
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
# A lookup of a command, menu or handler by a literal stored name ("MenuFile_New", "BtnNew", ...).
NAMED_COMMAND = re.compile(r'\b(action|menu|setCommandHandler|setHandler|trigger|findChild<\s*Q(?:Action|Menu)\s*\*\s*>)'
                           r'\(\s*(?:QStringLiteral\(|QString::fromLatin1\(|QLatin1String\(|QLatin1StringView\()?'
                           r'\s*"(?:Menu|Btn|Act|Popup)\w*"')
T_TYPE = re.compile(r'\b(?:class|struct)\s+(T[A-Z]\w*)\b')
GUI_HEADERS = re.compile(r'^(QtGui|QtWidgets|QtPrintSupport|QtWebEngine\w*)/|^Q(Widget|Dialog|MainWindow|Action|Menu|'
                         r'PushButton|Label|LineEdit|Color|Font|Icon|Pixmap|Image|Painter|KeyEvent|MouseEvent|'
                         r'Application|Clipboard|Screen|TabWidget|WebEngine\w*)$')


def registry_file(parts) -> bool:
    """The command ids, the table, the registry and the menu builder: the one place names are data."""
    return parts[:2] == ('shell', 'commands') or parts[-1].startswith('command_menus.')


def breaches(src: pathlib.Path):
    for path in sorted(src.rglob('*')):
        if path.suffix not in ('.h', '.cpp') or not path.is_file():
            continue
        rel = path.relative_to(src)
        parts = rel.parts
        top = parts[0]
        in_ui = 'ui' in parts[:-1]
        model = not in_ui and top not in ('app',) and parts[:2] != ('platform', 'qt')
        text = path.read_text(encoding='utf-8', errors='replace')
        code = re.sub(r'//[^\n]*', '', text)
        for m in T_TYPE.finditer(code):
            yield f'{rel}: type {m.group(1)} carries a "T" prefix; name it for what it is'
        if not registry_file(parts):
            for m in NAMED_COMMAND.finditer(code):
                number = code.count('\n', 0, m.start()) + 1
                yield f'{rel}:{number}: looks a command up by its name, not its id: {m.group(0)}'
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            header = m.group(1)
            where = f'{rel}:{number}'
            if header.startswith('shell/') and top not in ('shell', 'app'):
                yield f'{where}: includes the shell ({header})'
            if '/ui/' in header and not in_ui and top != 'app':
                yield f'{where}: a file outside a ui/ folder includes a view ({header})'
            if top == 'text' and '/' in header and not header.startswith('text/') and '"' in line:
                yield f'{where}: the text layer includes a subsystem ({header})'
            if model and GUI_HEADERS.search(header):
                yield f'{where}: a model file includes a GUI header ({header})'


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    src = pathlib.Path(sys.argv[1])
    if not (src / 'text').is_dir():
        print(f'{src}/text is missing: the text layer sits at the bottom of the tree')
        return 1
    found = list(breaches(src))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
