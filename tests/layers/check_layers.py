#!/usr/bin/env python3
"""Checks the layering rules of the source tree, so that new windows and subsystems keep them:

- no class or struct named with a Pascal-style "T" + capital prefix;
- no include of the shell ("shell/...") outside src/shell and src/app;
- no file outside a ui/ folder includes a header from a ui/ folder (src/app aside);
- src/text includes no subsystem, only other text/ headers;
- model files (outside ui/, platform/qt/, widgets/ and app/) include no QtGui or QtWidgets header
  and none of the shared views of src/widgets;
- no function runs over 120 lines (the scan loops of the lexers aside), so each reads on a screen
  or two;
- src/documents (the document model every subsystem may observe) includes only documents/ and
  text/ headers;
- no file outside src/editor sends the editor component's SCI_ messages: the editor offers the
  operations its callers need;
- no object is found by a literal object name (findChild<...>(QStringLiteral("Name")) and the like):
  parts hold typed handles to what they use (tests may still find widgets by name);
- nothing waits on the UI thread: no blocking waitFor* call of Qt's processes and sockets
  (waitForStarted, waitForFinished, waitForReadyRead, ...) outside the few files of WAITS_ALLOWED,
  which run off the UI thread or where no event loop runs; everything else reacts to signals;
- no file outside src/webengine includes a Qt WebEngine header: the engine is a module of its own that
  the program loads when a web view is first needed, and sees through widgets/web_view.h;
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
# A lookup of an object by a literal name: findChild/findChildren with a string as the name.
FIND_BY_NAME = re.compile(r'\bfindChild(?:ren)?\s*<[^>]*>\s*\(\s*(?:QStringLiteral\(|QString::fromLatin1\(|QLatin1String\(|'
                          r'QLatin1StringView\(|QString\()?\s*"[^"]+"')
# A blocking wait of a QProcess, QAbstractSocket, QLocalSocket or QTcpServer.
BLOCKING_WAIT = re.compile(r'\bwaitFor(?:Started|Finished|ReadyRead|BytesWritten|Connected|NewConnection|'
                           r'Disconnected|Encrypted)\s*\(')
# The files that may wait, each with the reason it never holds up the UI thread.
WAITS_ALLOWED = {
    'platform/process_end.cpp': 'ends a child process from its owner\'s destructor, where no event loop '
                                'turn is left to deliver its end (the program\'s end, a killed helper)',
    'platform/single_instance.cpp': 'a second start hands its files to the running program before its '
                                    'own event loop runs, then exits',
    'index/php_builtins.cpp': 'asks PHP for its built-in names once, on the project index\'s worker '
                              'threads and in the command-line index tool',
}
# A header of Qt WebEngine's (QtWebEngineCore/..., <QWebEngineView>, ...).
WEBENGINE_HEADER = re.compile(r'^(QtWebEngine\w*/|QWebEngine\w*$|qwebengine\w*\.h$)')
T_TYPE = re.compile(r'\b(?:class|struct)\s+(T[A-Z]\w*)\b')
EDITOR_MESSAGE = re.compile(r'\bSCI_[A-Z]\w*')
GUI_HEADERS = re.compile(r'^(QtGui|QtWidgets|QtPrintSupport|QtWebEngine\w*)/|^Q(Widget|Dialog|MainWindow|Action|Menu|'
                         r'PushButton|Label|LineEdit|Color|Font|Icon|Pixmap|Image|Painter|KeyEvent|MouseEvent|'
                         r'Application|Clipboard|Screen|TabWidget|WebEngine\w*)$')


def registry_file(parts) -> bool:
    """The command ids, the table, the registry and the menu builder: the one place names are data."""
    return parts[:2] == ('shell', 'commands') or parts[-1].startswith('command_menus.')

def strip_code(text):
    """The text with comments, preprocessor lines and the insides of literals taken out; the lines
    stay where they were, so line numbers still count."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            i = j
            continue
        if text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
            continue
        m = re.match(r'R"([^(\s]*)\(', text[i:i + 20]) if c == 'R' and (i == 0 or not (text[i-1].isalnum() or text[i-1] == '_')) else None
        if m:
            end = ')' + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append('""' + re.sub(r'[^\n]', '', text[i:j]) )
            i = j
            continue
        if c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
            continue
        if c == '#' and (i == 0 or text[i - 1] == '\n'):
            j = text.find('\n', i)
            j = n if j < 0 else j
            while j < n and text[j - 1] == '\\':
                k = text.find('\n', j + 1)
                out.append('\n')
                j = n if k < 0 else k
            i = j
            continue
        out.append(c)
        i += 1
    return ''.join(out)

FUNC_END = re.compile(r'\)\s*(?:(?:const|override|final|noexcept|mutable)\s*)*(?:->\s*[\w:<>,\s*&]+)?$')
INIT_LIST = re.compile(r'\)\s*(?:noexcept\s*)?:[^:]')
NAME = re.compile(r'(~?[A-Za-z_][\w:]*(?:<[^()]*>)?(?:::~?\w+)*|operator\s*[^\s(]+)\s*\(')

def functions(text):
    """Each function body at namespace or class level: (name, first line, number of lines). Bodies
    are found by counting braces: a brace opened after a closing parenthesis (or a constructor's
    initialiser list) at namespace or class level opens a function; lambdas and blocks inside it
    count as its lines."""
    code = strip_code(text)
    stack = []
    head_start = 0
    for i, c in enumerate(code):
        if c == ';' and (not stack or stack[-1][0] in ('namespace', 'class')):
            head_start = i + 1
        elif c == '{':
            if stack and stack[-1][0] not in ('namespace', 'class'):
                stack.append(('other', i, None))
                continue
            head = code[head_start:i].strip()
            kind, name = 'other', None
            if re.match(r'(namespace\b|extern\s*"")', head) or head == '':
                kind = 'namespace' if head else 'other'
            elif re.match(r'(template\s*<.*>\s*)?(class|struct|union|enum)\b', head, re.S) and not FUNC_END.search(head):
                kind = 'class'
            elif FUNC_END.search(head) or (INIT_LIST.search(head) and head.endswith(('}', ')'))):
                kind = 'function'
                m = NAME.search(head)
                name = m.group(1) if m else '?'
            if kind == 'other':
                stack.append(('other', i, None))
                continue
            start = head_start + (len(code[head_start:i]) - len(code[head_start:i].lstrip()))
            stack.append((kind, start, name))
            head_start = i + 1
        elif c == '}':
            if not stack:
                continue
            kind, start, name = stack.pop()
            if not stack or stack[-1][0] in ('namespace', 'class'):
                if kind == 'function':
                    first = code.count('\n', 0, start) + 1
                    last = code.count('\n', 0, i) + 1
                    yield name, first, last - first + 1
                if kind != 'other':  # a brace initialiser leaves the head it belongs to going on
                    head_start = i + 1

MAX_FUNCTION_LINES = 120
# The lexers' scan loops: one state machine per language, read as a whole.
SCAN_LOOP = re.compile(r'^lex\w*$')
# Functions let run past the limit by name; none at present.
LONG_FUNCTIONS_ALLOWED: set[str] = set()


def long_functions(rel, text):
    lexer = rel.parts[:2] == ('editor', 'lexers')
    for name, line, count in functions(text):
        if count <= MAX_FUNCTION_LINES or name in LONG_FUNCTIONS_ALLOWED:
            continue
        if lexer and SCAN_LOOP.match(name.split('::')[-1]):
            continue
        yield f'{rel}:{line}: {name} runs {count} lines (at most {MAX_FUNCTION_LINES}); split it'


def breaches(src: pathlib.Path):
    for path in sorted(src.rglob('*')):
        if path.suffix not in ('.h', '.cpp') or not path.is_file():
            continue
        rel = path.relative_to(src)
        parts = rel.parts
        top = parts[0]
        in_ui = 'ui' in parts[:-1]
        # src/widgets holds the views every part's windows share.
        model = not in_ui and top not in ('app', 'widgets', 'webengine') and parts[:2] != ('platform', 'qt')
        text = path.read_text(encoding='utf-8', errors='replace')
        code = re.sub(r'//[^\n]*', '', text)
        for m in T_TYPE.finditer(code):
            yield f'{rel}: type {m.group(1)} carries a "T" prefix; name it for what it is'
        if not registry_file(parts):
            for m in NAMED_COMMAND.finditer(code):
                number = code.count('\n', 0, m.start()) + 1
                yield f'{rel}:{number}: looks a command up by its name, not its id: {m.group(0)}'
        for m in FIND_BY_NAME.finditer(code):
            number = code.count('\n', 0, m.start()) + 1
            yield f'{rel}:{number}: finds an object by its name; hold a typed handle to it: {m.group(0)}'
        if rel.as_posix() not in WAITS_ALLOWED:
            stripped = strip_code(text)
            for m in BLOCKING_WAIT.finditer(stripped):
                number = stripped.count('\n', 0, m.start()) + 1
                yield (f'{rel}:{number}: waits on the UI thread ({m.group(0)}...); start the work and react to '
                       f'its signal, or add the file to WAITS_ALLOWED with the reason it never runs there')
        if top != 'editor':
            for m in EDITOR_MESSAGE.finditer(code):
                line = code.count('\n', 0, m.start()) + 1
                yield f'{rel}:{line}: sends the editor message {m.group(0)}; add the operation to CodeEditor'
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
            if (top == 'documents' and '/' in header and '"' in line
                    and not header.startswith(('documents/', 'text/'))):
                yield f'{where}: the document model includes a subsystem ({header})'
            if model and GUI_HEADERS.search(header):
                yield f'{where}: a model file includes a GUI header ({header})'
            if top != 'webengine' and WEBENGINE_HEADER.search(header):
                yield f'{where}: includes Qt WebEngine ({header}) outside its module src/webengine'
            if model and header.startswith('widgets/'):
                yield f'{where}: a model file includes a shared view ({header})'
        yield from long_functions(rel, text)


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
