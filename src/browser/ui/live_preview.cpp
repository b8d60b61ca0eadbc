/*
 * Wires a BrowserFrame in its Live layout under a caption row with a close button, and drives it
 * from the DocumentManager. Saves and caption changes of each watched document, and changes of the
 * active document, end in showActiveDocument or reloadKeepingScroll. address_ remembers what the
 * frame was last told to load, so asking again for the same address does nothing. restoreScroll_
 * and scroll_ carry the scroll position across one reload until onLoadFinished puts it back by
 * script. Nothing loads while on_ is false.
 */
#include "browser/ui/live_preview.h"

#include "browser/ui/browser_frame.h"
#include "documents/document_manager.h"
#include "widgets/web_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace wertan {

LivePreview::LivePreview(DocumentManager& documents, TargetOf targetOf, QWidget* parent)
    : QWidget(parent), documents_(documents), targetOf_(std::move(targetOf)) {
    setObjectName(QStringLiteral("LivePreview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* captionRow = new QHBoxLayout;
    captionRow->setContentsMargins(4, 1, 1, 1);
    caption_ = new QLabel(QStringLiteral("Podgląd na żywo"), this);
    caption_->setObjectName(QStringLiteral("LivePreviewCaption"));
    // An Ignored horizontal policy keeps a long document caption from widening the preview.
    caption_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("BtnLivePreviewClose"));
    close->setIcon(QApplication::style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Zamknij podgląd na żywo"));
    close->setAccessibleName(QStringLiteral("Zamknij podgląd na żywo"));
    connect(close, &QToolButton::clicked, this, &LivePreview::closeRequested);
    captionRow->addWidget(caption_, 1);
    captionRow->addWidget(close);
    column->addLayout(captionRow);

    frame_ = new BrowserFrame(BrowserFrame::Layout::Live, this);
    column->addWidget(frame_, 1);
    connect(frame_, &BrowserFrame::loadFinished, this, &LivePreview::onLoadFinished);

    // Documents open before the preview are watched here, and later ones through documentAdded.
    for (Document* document : documents_.documents())
        watch(document);
    connect(&documents_, &DocumentManager::documentAdded, this,
            [this](Document* document) { watch(document); });
    connect(&documents_, &DocumentManager::activeChanged, this, [this] { showActiveDocument(); });
}

void LivePreview::watch(Document* document) {
    // A save of the active document, or of another page under the document root (an included file,
    // a style sheet), changes what the server gives for the page shown.
    connect(document, &Document::saved, this, [this, document] {
        if (!on_) return;
        // A document that is not active reloads the page only when targetOf_ gives it an address.
        // A document that gets a note instead cannot change what the server returns.
        if (document == documents_.active() || !targetOf_(document).address.isEmpty()) reloadKeepingScroll();
    });
    connect(document, &Document::captionChanged, this, [this, document] {
        // A rename can change both the caption and the address, so the target is worked out again.
        if (document == documents_.active()) showActiveDocument();
    });
}

void LivePreview::setOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    // Clearing address_ makes the next showActiveDocument navigate even to the address shown
    // before the preview was turned off.
    address_.clear();
    restoreScroll_ = false;
    showActiveDocument();
}

void LivePreview::showActiveDocument() {
    if (!on_) return;
    const Document* active = documents_.active();
    caption_->setText(active ? QStringLiteral("Podgląd na żywo: %1").arg(active->caption())
                             : QStringLiteral("Podgląd na żywo"));
    const PreviewTarget target = targetOf_(active);
    if (target.address.isEmpty()) {
        address_.clear();
        restoreScroll_ = false;
        frame_->showNote(notePage(QStringLiteral("Brak podglądu tego dokumentu"), target.note));
        return;
    }
    // A caption change or active change that leaves the address alone does not reload the page or
    // lose its scroll.
    if (target.address == address_) return; // already shown
    address_ = target.address;
    restoreScroll_ = false;
    frame_->navigateTo(address_);
}

QString LivePreview::caption() const {
    return caption_->text();
}

QSize LivePreview::sizeHint() const {
    return {preferredWidth_, QWidget::sizeHint().height()};
}

void LivePreview::reloadKeepingScroll() {
    if (!on_) return;
    const PreviewTarget target = targetOf_(documents_.active());
    // With a new address (for example, a renamed document), showActiveDocument loads it from the
    // top, since address_ no longer matches. An empty address shows the note.
    if (target.address.isEmpty() || target.address != address_) {
        showActiveDocument();
        return;
    }
    // A reload still under way has not put the page back yet: the place it keeps stays.
    if (!restoreScroll_ && frame_->hasView()) scroll_ = frame_->view()->scrollPosition();
    restoreScroll_ = true;
    // A new load, not the view's reload: the view's reload of a page it replaced by an error page
    // would show that page again.
    frame_->navigateTo(address_);
}

void LivePreview::onLoadFinished(bool) {
    // Only a load started by reloadKeepingScroll restores. This also happens when the load failed,
    // because ok is ignored.
    if (!restoreScroll_ || !frame_->hasView()) return;
    restoreScroll_ = false;
    // A null point means the page stood at (0, 0), so there is nothing to scroll.
    if (scroll_.isNull()) return;
    frame_->view()->runScript(QStringLiteral("window.scrollTo(%1, %2);").arg(scroll_.x()).arg(scroll_.y()));
}

} // namespace wertan
