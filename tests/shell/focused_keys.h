#pragma once
// The main window shown and active, and keys pressed as the user presses them: to the widget that
// has the keyboard, through the window's shortcuts, never straight to a chosen widget.
#include "main_window_harness.h"
#include "shell/ui/documents/document_workspace.h"

#include <QApplication>
#include <QTest>

namespace wertan::test {

class FocusedKeysHarness : public MainWindowHarness {
protected:
    void showWindow() {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ws().focusActiveEditor();
        QApplication::processEvents();
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    }
    void typeKeys(const QString& text) {
        for (const QChar c : text) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    CodeEditor* focusedEditor() { return qobject_cast<CodeEditor*>(QApplication::focusWidget()); }
};

} // namespace wertan::test
