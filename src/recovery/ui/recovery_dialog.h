#pragma once
// The window that offers the documents of a run that ended without closing them: each with its
// name, where it belongs, the time of its last change and the size of what would come back, a
// view of the recovered text, "Przywróć" (the default) and "Porzuć". Closing the window decides
// nothing: the journals are offered again at the next start.
#include "recovery/recovery_scanner.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace wertan {

class RecoveryDialog : public QDialog {
    Q_OBJECT
public:
    enum Outcome { Undecided = 0, Restore, Discard };

    RecoveryDialog(const QList<RecoveredDocument>& documents, QWidget* parent = nullptr);

    // The documents ticked to come back, as indices into the list given.
    QList<int> chosen() const;
    Outcome outcome() const { return outcome_; }

    QTreeWidget* list() const { return list_; }
    QPlainTextEdit* preview() const { return preview_; }
    // What needs saying about the chosen document's text (its file changed); hidden when nothing.
    QLabel* note() const { return note_; }
    QPushButton* restoreButton() const { return restore_; }
    QPushButton* discardButton() const { return discard_; }

    // The size of a text as the list shows it ("12 bajtów", "3,4 kB").
    static QString sizeText(qint64 bytes);
    // Where a document belongs as the list shows it: its path, "login@server:remote name", or
    // "(nowy, niezapisany)".
    static QString placeText(const JournalDescription& description);

private:
    void showPreview();

    const QList<RecoveredDocument>& documents_;
    QTreeWidget* list_;
    QPlainTextEdit* preview_;
    QLabel* note_;
    QPushButton* restore_;
    QPushButton* discard_;
    Outcome outcome_ = Undecided;
};

} // namespace wertan
