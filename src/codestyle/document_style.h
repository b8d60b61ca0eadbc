#pragma once
// The coding standard of one open document: "Sprawdź styl" keeps the findings of the latest check
// (and runs one after each save when asked), "Popraw styl" hands over the corrected bytes for the
// editor to put in place as one undo step, but only while the text is still the one corrected:
// typing during the run wins and the correction is not offered.
#include "codestyle/code_sniffer.h"
#include "documents/document.h"

#include <QPointer>
#include <functional>

namespace wertan::codestyle {

class DocumentStyle : public QObject {
    Q_OBJECT
public:
    // The document's text as its file would hold it (its encoding and line ends).
    using TextSource = std::function<QByteArray()>;

    DocumentStyle(Document* document, CodeSniffer* sniffer, TextSource text, QObject* parent = nullptr);

    // A standard's name or a rule file (standardForProject()); PSR-12 at first.
    void setStandard(const QString& standard) { standard_ = standard; }
    const QString& standard() const { return standard_; }
    void setCheckAfterSave(bool on) { checkAfterSave_ = on; }
    bool checkAfterSave() const { return checkAfterSave_; }

    void check();
    void fix();

    const std::vector<StyleFinding>& findings() const { return findings_; }
    // The Polish reason the latest check failed ("" after a check that ran).
    const QString& checkError() const { return checkError_; }
    // Whether the findings are of the present text (it was not edited since the check).
    bool findingsCurrent() const { return checkedRevision_ == revision_; }
    bool isChecking() const { return checkId_ != 0; }
    bool isFixing() const { return fixId_ != 0; }

signals:
    void findingsChanged();
    // The corrected bytes of the present text; changed tells whether they differ from it.
    void fixReady(const QByteArray& bytes, bool changed);
    void fixFailed(const QString& error);

private:
    void onChecked(int id, const CheckResult& result);
    void onFixed(int id, const FixResult& result);
    QString localPath() const;

    QPointer<Document> document_;
    QPointer<CodeSniffer> sniffer_;
    TextSource text_;
    QString standard_ = kDefaultStandard;
    bool checkAfterSave_ = false;
    quint64 revision_ = 0;
    quint64 checkedRevision_ = 0;
    quint64 checkRevision_ = 0;
    quint64 fixRevision_ = 0;
    int checkId_ = 0;
    int fixId_ = 0;
    std::vector<StyleFinding> findings_;
    QString checkError_;
};

} // namespace wertan::codestyle
