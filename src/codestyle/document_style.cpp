/*
 * Ties one document to a shared CodeSniffer. Every text or format change raises a revision
 * counter. check() and fix() record that revision and the id the sniffer returns. The finished
 * signals are matched by id, so only the latest request's answer is taken. Findings are kept
 * whatever happened to the text, and findingsCurrent() compares revisions to tell whether they
 * still apply. A correction is passed on only when the revision has not moved since fix() started.
 */
#include "codestyle/document_style.h"

namespace wertan::codestyle {

DocumentStyle::DocumentStyle(Document* document, CodeSniffer* sniffer, TextSource text, QObject* parent)
    : QObject(parent), document_(document), sniffer_(sniffer), text_(std::move(text)) {
    // The revision only counts edits; its value matters only in comparison with the revision a run
    // started at.
    connect(document, &Document::textChanged, this, [this] { ++revision_; });
    connect(document, &Document::formatChanged, this, [this] { ++revision_; });
    connect(document, &Document::saved, this, [this] {
        if (checkAfterSave_) check();
    });
    connect(sniffer, &CodeSniffer::checkFinished, this, &DocumentStyle::onChecked);
    connect(sniffer, &CodeSniffer::fixFinished, this, &DocumentStyle::onFixed);
}

QString DocumentStyle::localPath() const {
    return document_ && document_->origin().isLocal() ? document_->origin().path() : QString();
}

void DocumentStyle::check() {
    if (!sniffer_ || !document_) return;
    // A later check replaces one still running: only its answer is taken.
    checkRevision_ = revision_;
    checkId_ = sniffer_->check(localPath(), text_(), document_->format(), standard_);
}

void DocumentStyle::fix() {
    if (!sniffer_ || !document_) return;
    fixRevision_ = revision_;
    fixId_ = sniffer_->fix(localPath(), text_(), document_->format(), standard_);
}

void DocumentStyle::onChecked(int id, const CheckResult& result) {
    if (id != checkId_) return;
    // Zero is what isChecking() reads as no check under way.
    checkId_ = 0;
    // The findings describe the text as it was when check() was called, not as it is now.
    checkedRevision_ = checkRevision_;
    checkError_ = result.ok ? QString() : result.error;
    findings_ = result.ok ? result.findings : std::vector<StyleFinding>{};
    emit findingsChanged();
}

void DocumentStyle::onFixed(int id, const FixResult& result) {
    if (id != fixId_) return;
    fixId_ = 0;
    if (!result.ok) {
        emit fixFailed(result.error);
    } else if (fixRevision_ != revision_) {
        emit fixFailed(QStringLiteral("Tekst dokumentu zmienił się podczas poprawiania stylu; poprawka nie "
                                      "została wstawiona. Użyj polecenia ponownie."));
    } else {
        emit fixReady(result.bytes, result.changed);
    }
}

} // namespace wertan::codestyle
