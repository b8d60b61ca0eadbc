// Every input, list and button of every window has a name a screen reader can say: its own text,
// the label it belongs to (a buddy) or a name given to it.
#include "main_window_harness.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>

using namespace wertan;
using namespace wertan::test;

namespace {

bool interactive(QWidget* w) {
    if (qobject_cast<QScrollBar*>(w) || qobject_cast<QHeaderView*>(w)) return false;
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QAbstractSlider*>(w) || w->inherits("QsciScintillaBase");
}

// Parts that Qt builds inside its own widgets and names itself (the line of a combo box or spin
// box, the scroll buttons of a tab bar, a tool bar's extension button).
bool partOfAQtWidget(QWidget* w) {
    QWidget* parent = w->parentWidget();
    if (!parent) return false;
    // The field of an editable list is where the user types: a screen reader says its name.
    if (auto* combo = qobject_cast<QComboBox*>(parent); combo && combo->lineEdit() == w) return false;
    if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent) ||
        qobject_cast<QTabBar*>(parent) ||
        qobject_cast<QAbstractItemView*>(parent)) // the corner button of a table
        return true;
    if (qobject_cast<QToolBar*>(parent) && w->objectName().startsWith(QLatin1String("qt_"))) return true;
    if (w->objectName().startsWith(QLatin1String("qt_"))) return true;
    // The editor control and the web view are named as wholes.
    for (QWidget* p = parent; p; p = p->parentWidget())
        if (p->inherits("QsciScintillaBase") || p->inherits("QWebEngineView") || qobject_cast<QComboBox*>(p))
            return true;
    return false;
}

QString describe(QWidget* w) {
    QWidget* window = w->window();
    const QString where = window->windowTitle().isEmpty()
                              ? QString::fromLatin1(window->metaObject()->className())
                              : window->windowTitle();
    return QStringLiteral("%1: %2 %3")
        .arg(where, QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

class AccessibleNames : public MainWindowHarness {};

TEST_F(AccessibleNames, EveryInputListAndButtonOfEveryWindowHasAName) {
    // The windows are made at start-up and only shown later: the main window and every window it owns.
    QList<QWidget*> windows{window.get()};
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isWindow()) windows << w;
    ASSERT_GT(windows.size(), 20);
    QStringList unnamed;
    int checked = 0;
    for (QWidget* top : windows) {
        QList<QWidget*> widgets = top->findChildren<QWidget*>();
        for (QWidget* w : widgets) {
            if (w->window() != top || !interactive(w) || partOfAQtWidget(w)) continue;
            ++checked;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
            const QString name = face ? face->text(QAccessible::Name).trimmed() : QString();
            if (name.isEmpty()) unnamed << describe(w);
        }
    }
    EXPECT_GT(checked, 100);
    unnamed.sort();
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.size() << " without a name:\n"
                                   << unnamed.join(QLatin1Char('\n')).toStdString();
}

// The editor is named by its document, and the name follows the document when it is saved under
// another name.
TEST_F(AccessibleNames, TheEditorIsNamedByItsDocument) {
    const auto name = [this] {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(ws().activeEditor());
        return face ? face->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(name(), QStringLiteral("Edytor: Bez nazwy"));
    const QString path = fileIn(QStringLiteral("index.php"), "<?php echo 1; ?>\r\n");
    ASSERT_NE(ws().openDocument(path, QStringLiteral(".PHP")), nullptr);
    EXPECT_EQ(name(), QStringLiteral("Edytor: index.php"));
    prompts.queueFiles({dir.file(QStringLiteral("start.php"))});
    run(cmd::FileSaveAs);
    EXPECT_EQ(name(), QStringLiteral("Edytor: start.php"));
}

} // namespace
