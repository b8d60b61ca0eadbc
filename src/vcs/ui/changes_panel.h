#pragma once
// "Pokaż zmiany": a document's unified diff against HEAD in a panel, added lines green, removed
// lines red, hunk headings blue; or why there is none.
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace wertan::vcs {

class ChangesPanel : public QWidget {
    Q_OBJECT
public:
    explicit ChangesPanel(QWidget* parent = nullptr);

    // The diff of a document (decoded for display); an empty diff says the document equals HEAD.
    void showDiff(const QString& documentName, const QString& repositoryPath, const QString& diff);
    // A note instead of a diff (no repository, an untitled document).
    void showNote(const QString& documentName, const QString& note);

    QString summary() const;
    QString diffText() const;

private:
    QLabel* summary_;
    QPlainTextEdit* diff_;
};

} // namespace wertan::vcs
