#!/usr/bin/env python3
"""The layering check finds each kind of breach in a small tree, and passes a clean one."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_layers  # noqa: E402


def tree(files):
    root = pathlib.Path(tempfile.mkdtemp())
    for name, body in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(body)
    return root


class CheckLayers(unittest.TestCase):
    def test_clean_tree_passes(self):
        root = tree({
            'text/win1250.h': '#include <string>\n#include "text/other.h"\n',
            'shell/ui/main_window.cpp': '#include "shell/snippets.h"\n#include "editor/ui/code_editor.h"\n#include <QWidget>\n',
            'app/main.cpp': '#include "shell/ui/main_window.h"\n',
            'widgets/ui_helpers.cpp': '#include <QPushButton>\n#include "text/hint_text.h"\n',
            'ftp/ui/window.cpp': '#include "widgets/ui_helpers.h"\n',
            'ftp/ftp_client.h': '// class TFtpClient was the old name\nclass FtpClient {};\n#include <QTcpSocket>\n',
            # Ids carry their stored names; object names of a window's own buttons are no lookups.
            'shell/commands/command_ids.h': 'inline constexpr CommandId FileNew{"MenuFile_New"};\n',
            'shell/ui/command_menus.cpp': 'menus_.value(MenuId{"MenuFile"});\n',
            'ftp/ui/dialog.cpp': 'ok->setObjectName(QStringLiteral("BtnOK"));\nmain.action(cmd::FileNew);\n',
            'shell/ui/tool.cpp': '// main.action("MenuFile_New") was the old way\n',
            'documents/document.h': '#include "documents/remote_origin.h"\n#include "text/text_format.h"\n#include <QObject>\n',
            'editor/ui/code_editor.cpp': 'void f() { SendScintilla(SCI_GETLENGTH); }\n',
            'shell/ui/workspace.cpp': '// the editor once got SCI_GETLENGTH here\nvoid f() { editor->insertAtCaret(t); }\n',
            # The files allowed to wait; waits named in comments and texts; a thread pool's wait.
            'platform/single_instance.cpp': 'if (!socket.waitForConnected(timeoutMs)) return false;\n',
            'platform/process_end.cpp': 'process->waitForFinished(3000);\n',
            'servers/server.cpp': '// it no longer calls waitForStarted(10000)\nQString t = "waitForFinished(1)";\n'
                                  'pool_.waitForDone();\n',
            # The web engine's module includes the engine; the program sees it through its interface.
            'webengine/engine_view.cpp': '#include <QWebEngineView>\n#include <QtWebEngineCore/qwebenginepage.h>\n'
                                         '#include "widgets/web_view.h"\n',
            'browser/ui/browser_frame.cpp': '#include "widgets/web_engine.h"\n// no <QWebEngineView> here\n',
        })
        self.assertEqual(list(check_layers.breaches(root)), [])

    def test_each_breach_is_named(self):
        cases = [
            ('editor/options.cpp', 'class TFormEditOpts {};\n', 'carries a "T" prefix'),
            ('ftp/client.cpp', '#include "shell/win1250.h"\n', 'includes the shell'),
            ('projects/model.cpp', '#include "projects/ui/dialog.h"\n', 'outside a ui/ folder includes a view'),
            ('text/utils.cpp', '#include "editor/lexer.h"\n', 'text layer includes a subsystem'),
            ('servers/config.cpp', '#include <QWidget>\n', 'model file includes a GUI header'),
            ('shell/ui/ftp_windows.cpp', 'main.action(QStringLiteral("MenuFile_OpenNet"))->trigger();\n',
             'looks a command up by its name'),
            ('shell/ui/servers_windows.cpp', 'QAction* a = action("ActApacheStart");\n', 'looks a command up by its name'),
            ('shell/ui/coding.cpp', 'main.menu(QString::fromLatin1("MenuView_Coding"));\n',
             'looks a command up by its name'),
            ('shell/ui/about.cpp', 'main.setCommandHandler(QStringLiteral("MenuHelp_About"), f);\n',
             'looks a command up by its name'),
            ('servers/control.cpp', '#include "widgets/ui_helpers.h"\n', 'model file includes a shared view'),
            ('documents/document.cpp', '#include "editor/editor_options.h"\n', 'document model includes a subsystem'),
            ('documents/document.h', '#include "ftp/remote_document.h"\n', 'document model includes a subsystem'),
            ('shell/ui/workspace.cpp', 'long n = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);\n',
             'sends the editor message SCI_GETLENGTH'),
            ('projects/ui/windows.cpp', 'return parent->findChild<ProjectWindows*>(QStringLiteral("ProjectWindows"));\n',
             'finds an object by its name'),
            ('shell/ui/wiring/browser.cpp', 'main.findChild<QObject*>("BrowserWiring", Qt::FindDirectChildrenOnly);\n',
             'finds an object by its name'),
            ('servers/ui/window.cpp', 'for (auto* b : findChildren<QToolButton *>(QString::fromLatin1("BtnStart"))) {}\n',
             'finds an object by its name'),
            ('servers/builtin_php_server.cpp', 'if (!process_->waitForStarted(readyTimeoutMs)) return r;\n',
             'servers/builtin_php_server.cpp:1: waits on the UI thread (waitForStarted('),
            ('servers/server_probe.cpp', 'void f() {\n    query.start();\n    query.waitForFinished (3000);\n}\n',
             'server_probe.cpp:3: waits on the UI thread'),
            ('editor/php_save_check.cpp', 'p->kill(); p->waitForReadyRead(100);\n', 'waits on the UI thread'),
            ('servers/ui/probe.cpp', 'socket.waitForBytesWritten();\n', 'waits on the UI thread'),
            ('ftp/ftp_client.cpp', 'if (socket_->waitForEncrypted(5000)) {}\n', 'waits on the UI thread'),
            ('debugger/listen.cpp', 'server.waitForNewConnection(1000);\n', 'waits on the UI thread'),
            ('ftp/session.cpp', 'bool ok = s.waitForConnected(1);\n', 'waits on the UI thread'),
            ('ftp/close.cpp', 's.disconnectFromHost(); s.waitForDisconnected(1);\n', 'waits on the UI thread'),
            ('browser/ui/browser_frame.cpp', '#include <QWebEngineView>\n', 'includes Qt WebEngine'),
            ('catalogue/ui/hint_window.cpp', '#include <QWebEngineProfile>\n', 'outside its module'),
            ('shell/ui/about_box.cpp', '#include <QtWebEngineCore/qtwebenginecoreversion.h>\n',
             'includes Qt WebEngine (QtWebEngineCore/'),
            ('app/main.cpp', '#include <qwebengineview.h>\n', 'includes Qt WebEngine'),
            # Allowed by its full path only: a file of the same name elsewhere is not.
            ('ftp/single_instance.cpp', 'socket.waitForConnected(1000);\n', 'waits on the UI thread'),
        ]
        for name, body, expected in cases:
            with self.subTest(name=name):
                found = list(check_layers.breaches(tree({name: body})))
                self.assertEqual(len(found), 1, found)
                self.assertIn(expected, found[0])


def body(lines):
    return ''.join(f'    x += {i};\n' for i in range(lines))


class LongFunctions(unittest.TestCase):
    def test_each_long_function_is_named_with_its_line(self):
        source = (
            '// a comment with a brace {\n'
            'namespace wertan {\n'
            'int shortOne() {\n' + body(10) + '}\n'
            'Dialog::Dialog(QWidget* parent)\n'
            '    : QDialog(parent), rows_{1, 2} {\n' + body(117) +
            '    auto f = [this] { return "}"; };\n'
            '}\n'
            'class Inline {\n'
            '    void member() const {\n' + body(130) + '    }\n'
            '};\n'
            'const int table[] = {\n' + ''.join(f'    {i},\n' for i in range(200)) + '};\n'
            '} // namespace wertan\n')
        found = list(check_layers.breaches(tree({'shell/ui/dialog.cpp': source})))
        self.assertEqual(len(found), 2, found)
        self.assertIn('shell/ui/dialog.cpp:15: Dialog::Dialog runs 121 lines', found[0])
        self.assertIn('member runs 132 lines', found[1])

    def test_a_function_of_the_limit_passes(self):
        source = 'void f() {\n' + body(118) + '}\n'
        self.assertEqual(list(check_layers.breaches(tree({'ftp/f.cpp': source}))), [])

    def test_lexer_scan_loops_are_exempt_elsewhere_not(self):
        loop = 'int lexPhpLinePart(int p) {\n' + body(150) + '}\n'
        other = 'int keywords() {\n' + body(150) + '}\n'
        found = list(check_layers.breaches(tree({
            'editor/lexers/php_lexer.cpp': loop + other,
            'editor/scanner.cpp': loop,
        })))
        self.assertEqual(len(found), 2, found)
        self.assertIn('editor/lexers/php_lexer.cpp', found[0])
        self.assertIn('keywords', found[0])
        self.assertIn('editor/scanner.cpp', found[1])


if __name__ == '__main__':
    unittest.main()
