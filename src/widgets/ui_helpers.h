#pragma once
// Small pieces the windows of every part share: the busy cursor, hints on widgets and actions, push
// buttons with their name and hint, and the row of a dialog's closing buttons.
#include <QString>
#include <initializer_list>

class QAction;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace wertan {

// The wait cursor while an object of this class lives: long work in the window's own thread.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// A hint written as "short|long" (text/hint_text.h): the short part as the tool tip, the long part
// as the status tip.
void setHint(QWidget* widget, const QString& hint);
void setHint(QAction* action, const QString& hint);

// A push button with its object name and, when one is given, its hint.
QPushButton* hintedButton(const QString& caption, const char* objectName, const QString& hint,
                          QWidget* parent);

// A dialog's row of closing buttons: pushed to the right edge, in the order given, without margins
// of its own.
QHBoxLayout* closingButtonRow(std::initializer_list<QWidget*> buttons, QWidget* parent = nullptr);

// The field of every editable list under root (an address box, a list one may type into) carries
// the list's name for a screen reader: the list's own accessible name, else the label whose buddy
// it is or that stands before it in a form, else its tool tip. A field already named keeps its name.
void nameEditableListFields(QWidget* root);

} // namespace wertan
