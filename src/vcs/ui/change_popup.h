#pragma once
// The small pop-up a click on a change mark opens: what the lines were before the change (the
// text of the index or HEAD) and a button that takes the change back.
#include "vcs/line_changes.h"

#include <QFrame>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace wertan::vcs {

class ChangePopup : public QFrame {
    Q_OBJECT
public:
    explicit ChangePopup(QWidget* parent = nullptr);

    // Shows a hunk's old lines (already decoded for display) below a point on the screen.
    void showHunk(const ChangeHunk& hunk, const QString& oldLines, const QPoint& at);
    QString heading() const;
    QString oldLines() const;
    QPushButton* revertButton() const { return revert_; }

    // The heading of a hunk: which lines it covers and what happened to them.
    static QString headingOf(const ChangeHunk& hunk);

signals:
    void revertRequested();

private:
    QLabel* heading_;
    QPlainTextEdit* lines_;
    QPushButton* revert_;
};

} // namespace wertan::vcs
