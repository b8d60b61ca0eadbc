#pragma once
// "Styl kodu": the findings of the latest check of a document or a project, one row each (file,
// line, column, kind, PHP_CodeSniffer's message with its rule), under a summary line. Activating
// a row asks to go to the place it names.
#include "codestyle/style_findings.h"

#include <QWidget>
#include <vector>

class QLabel;
class QTreeWidget;

namespace wertan::codestyle {

class StylePanel : public QWidget {
    Q_OBJECT
public:
    explicit StylePanel(QWidget* parent = nullptr);

    // The findings of a check of `what` ("dokument a.php", "projekt w /srv/www"); files are shown
    // (relative to `folder`) only for a check of several files.
    void showFindings(const QString& what, const QString& standard, const std::vector<StyleFinding>& findings,
                      bool manyFiles, const QString& folder = {});
    // A note in place of the findings (a check under way, a failure).
    void showNote(const QString& note);

    QString summary() const;
    QTreeWidget* list() const { return list_; }
    // The rows' texts as shown, one line each (for tests).
    QStringList rows() const;

    // "2 błędy i 1 ostrzeżenie", "brak uwag".
    static QString countText(const std::vector<StyleFinding>& findings);

signals:
    void findingActivated(const QString& filePath, int line, int column);

private:
    QLabel* summary_;
    QTreeWidget* list_;
};

} // namespace wertan::codestyle
