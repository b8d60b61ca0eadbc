/*
 * A panel with a summary line and a read-only diff text, coloured line by line by the DiffColours
 * highlighter that is attached to the text's document. showDiff counts the added and removed lines
 * for the summary and then shows the diff; an empty diff gets a "same as HEAD" summary instead.
 * showNote puts a note in place of the summary and empties the diff.
 */
#include "vcs/ui/changes_panel.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QVBoxLayout>

namespace wertan::vcs {

namespace {

// The highlighter runs once per text block, which in this text box is one line.
class DiffColours : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& line) override {
        QTextCharFormat format;
        // File header lines are tested first because they also begin with '+' or '-'; they are
        // made bold and not coloured.
        if (line.startsWith(QStringLiteral("+++")) || line.startsWith(QStringLiteral("---"))) {
            format.setFontWeight(QFont::Bold);
        } else if (line.startsWith(QLatin1Char('+'))) {
            format.setForeground(QColor(0x1a, 0x7f, 0x37));
            format.setBackground(QColor(0xe6, 0xff, 0xec));
        } else if (line.startsWith(QLatin1Char('-'))) {
            format.setForeground(QColor(0xb3, 0x1d, 0x28));
            format.setBackground(QColor(0xff, 0xeb, 0xe9));
        } else if (line.startsWith(QStringLiteral("@@"))) {
            format.setForeground(QColor(0x05, 0x50, 0xae));
        } else {
            // Context lines keep the default format.
            return;
        }
        // The chosen format covers the whole line.
        setFormat(0, int(line.size()), format);
    }
};

} // namespace

ChangesPanel::ChangesPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChangesPanel"));
    setWindowTitle(QStringLiteral("Zmiany względem repozytorium"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("ChangesSummary"));
    summary_->setWordWrap(true);
    column->addWidget(summary_);
    diff_ = new QPlainTextEdit(this);
    diff_->setObjectName(QStringLiteral("ChangesDiff"));
    diff_->setAccessibleName(QStringLiteral("Różnice względem repozytorium"));
    diff_->setReadOnly(true);
    diff_->setLineWrapMode(QPlainTextEdit::NoWrap);
    diff_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The highlighter is parented to the document, so it is deleted with the document and needs no
    // pointer here.
    new DiffColours(diff_->document());
    column->addWidget(diff_, 1);
}

void ChangesPanel::showDiff(const QString& documentName, const QString& repositoryPath, const QString& diff) {
    if (diff.isEmpty()) {
        summary_->setText(QStringLiteral("%1: tekst jest taki sam jak w ostatnim zatwierdzeniu (HEAD), "
                                         "plik %2.")
                              .arg(documentName, repositoryPath));
    } else {
        int added = 0, removed = 0;
        // Lines are counted by their first character, skipping the "+++" and "---" file headers.
        // For example, "+++ b/f", "+x", "-y", "-z" gives 1 added and 2 removed.
        for (const QStringView line : QStringView(diff).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1Char('+')) && !line.startsWith(QStringLiteral("+++"))) ++added;
            if (line.startsWith(QLatin1Char('-')) && !line.startsWith(QStringLiteral("---"))) ++removed;
        }
        summary_->setText(QStringLiteral("%1 względem ostatniego zatwierdzenia (HEAD), plik %2: "
                                         "wierszy dodanych %3, usuniętych %4.")
                              .arg(documentName, repositoryPath)
                              .arg(added)
                              .arg(removed));
    }
    // The diff is set even when empty, which clears any earlier diff.
    diff_->setPlainText(diff);
}

void ChangesPanel::showNote(const QString& documentName, const QString& note) {
    summary_->setText(QStringLiteral("%1: %2").arg(documentName, note));
    // The old diff is cleared so that it does not stand beside the new note.
    diff_->clear();
}

QString ChangesPanel::summary() const {
    return summary_->text();
}

QString ChangesPanel::diffText() const {
    return diff_->toPlainText();
}

} // namespace wertan::vcs
