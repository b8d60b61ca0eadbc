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
            'ftp/ftp_client.h': '// class TFtpClient was the old name\nclass FtpClient {};\n#include <QTcpSocket>\n',
            # Ids carry their stored names; object names of a window's own buttons are no lookups.
            'shell/commands/command_ids.h': 'inline constexpr CommandId FileNew{"MenuFile_New"};\n',
            'shell/ui/command_menus.cpp': 'menus_.value(MenuId{"MenuFile"});\n',
            'ftp/ui/dialog.cpp': 'ok->setObjectName(QStringLiteral("BtnOK"));\nmain.action(cmd::FileNew);\n',
            'shell/ui/tool.cpp': '// main.action("MenuFile_New") was the old way\n',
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
        ]
        for name, body, expected in cases:
            with self.subTest(name=name):
                found = list(check_layers.breaches(tree({name: body})))
                self.assertEqual(len(found), 1, found)
                self.assertIn(expected, found[0])


if __name__ == '__main__':
    unittest.main()
