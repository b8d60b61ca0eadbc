/*
 * Fills the code style panel: a summary label above a tree list with one row per finding.
 * showFindings rebuilds the list each time. It keeps each finding's full path in the File cell's
 * user data, so activating a row reports the real path even when the cell shows only a file name
 * or a relative path. The line and column sent on activation are read back from the row's texts.
 * countText and the Polish plural helper build the count in the summary.
 */
#include "codestyle/ui/style_panel.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace wertan::codestyle {

namespace {

// The tree's column order. ColumnCount is the number of columns and the end bound of the loops
// over them.
enum Column { File, Line, Place, Kind, Message, ColumnCount };
constexpr int kPathRole = Qt::UserRole;

// The Polish form of a count: 1 błąd, 2 błędy, 5 błędów.
QString counted(qsizetype n, const char* one, const char* few, const char* many) {
    const qsizetype tens = n % 100, units = n % 10;
    // For example, 1 takes the first form, and 2 to 4, 22 to 24 and 102 take the second. 0, 5 to
    // 21, 25, and 12 to 14 and 112 to 114 take the third. Only n equal to 1 takes the first form,
    // so 21 takes the third.
    const char* word = n == 1 ? one : (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) ? few : many;
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(word));
}

} // namespace

StylePanel::StylePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StylePanel"));
    setWindowTitle(QStringLiteral("Styl kodu (PHP_CodeSniffer)"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("StyleSummary"));
    summary_->setWordWrap(true);
    column->addWidget(summary_);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("StyleFindings"));
    list_->setAccessibleName(QStringLiteral("Znalezione odstępstwa od standardu"));
    list_->setColumnCount(ColumnCount);
    list_->setHeaderLabels({QStringLiteral("Plik"), QStringLiteral("Wiersz"), QStringLiteral("Kol."),
                            QStringLiteral("Rodzaj"), QStringLiteral("Opis")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAlternatingRowColors(true);
    list_->header()->setStretchLastSection(true);
    column->addWidget(list_, 1);
    // The path comes from the role rather than the shortened text. Line and column are parsed back
    // from the cells, which hold the finding's numbers.
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        emit findingActivated(item->data(File, kPathRole).toString(), item->text(Line).toInt(),
                              item->text(Place).toInt());
    });
}

QString StylePanel::countText(const std::vector<StyleFinding>& findings) {
    const auto errors =
        std::count_if(findings.begin(), findings.end(), [](const auto& f) { return f.error; });
    // Anything that is not an error is counted as a warning.
    const auto warnings = qsizetype(findings.size()) - errors;
    // An empty list gives no count at all. Otherwise only kinds above zero appear, for example 2
    // errors and 1 warning give "2 błędy i 1 ostrzeżenie".
    if (findings.empty()) return QStringLiteral("brak uwag");
    QStringList parts;
    if (errors > 0) parts << counted(errors, "błąd", "błędy", "błędów");
    if (warnings > 0) parts << counted(warnings, "ostrzeżenie", "ostrzeżenia", "ostrzeżeń");
    return parts.join(QStringLiteral(" i "));
}

void StylePanel::showFindings(const QString& what, const QString& standard,
                              const std::vector<StyleFinding>& findings, bool manyFiles,
                              const QString& folder) {
    list_->clear();
    const QDir base(folder);
    QList<QTreeWidgetItem*> items;
    for (const StyleFinding& finding : findings) {
        auto* item = new QTreeWidgetItem;
        // Relative paths are shown only for a check of several files with a folder given;
        // otherwise the bare file name is shown. The column is hidden anyway when manyFiles is
        // false.
        item->setText(File, manyFiles && !folder.isEmpty() ? base.relativeFilePath(finding.filePath)
                                                           : QFileInfo(finding.filePath).fileName());
        item->setData(File, kPathRole, finding.filePath);
        item->setText(Line, QString::number(finding.line));
        item->setText(Place, QString::number(finding.column));
        item->setText(Kind, finding.error ? QStringLiteral("błąd") : QStringLiteral("ostrzeżenie"));
        item->setForeground(Kind, finding.error ? QColor(0xb0, 0x10, 0x10) : QColor(0xa0, 0x60, 0x00));
        item->setText(Message, QStringLiteral("%1 (%2)").arg(finding.message, finding.source));
        item->setToolTip(Message, finding.polishText());
        items << item;
    }
    list_->addTopLevelItems(items);
    list_->setColumnHidden(File, !manyFiles);
    // Fits every column before Message; Message stretches as the header's last section.
    for (int c = File; c < Message; ++c)
        list_->resizeColumnToContents(c);
    // An absolute standard is a rule file and is shown as "z pliku" with its native path. A name
    // such as PSR12 is shown as it is.
    const QString shownStandard = QFileInfo(standard).isAbsolute()
                                      ? QStringLiteral("z pliku %1").arg(QDir::toNativeSeparators(standard))
                                      : standard;
    summary_->setText(
        QStringLiteral("Sprawdzono %1 (standard %2): %3.").arg(what, shownStandard, countText(findings)));
}

void StylePanel::showNote(const QString& note) {
    // The list is emptied so that rows from an earlier check do not stay beside the note.
    list_->clear();
    summary_->setText(note);
}

QString StylePanel::summary() const {
    return summary_->text();
}

QStringList StylePanel::rows() const {
    QStringList rows;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list_->topLevelItem(i);
        QStringList cells;
        // Starts at the Line column when File is hidden, so the texts match what is shown.
        for (int c = list_->isColumnHidden(File) ? Line : File; c < ColumnCount; ++c)
            cells << item->text(c);
        rows << cells.join(QLatin1Char('\t'));
    }
    return rows;
}

} // namespace wertan::codestyle
