#pragma once
// The live preview beside the editor: a browser on the right of the document tabs that shows the
// active document's page through the local server while the user types. It follows the document
// model: a new active document is shown at its own address, and each save of a document under the
// document root loads the page anew where it was scrolled. Documents without an address there
// (untitled, remote, outside the root) get a note saying why and what to do.
#include "browser/preview_address.h"

#include <QPointF>
#include <QWidget>
#include <functional>

class QLabel;

namespace wertan {

class BrowserFrame;
class Document;
class DocumentManager;

class LivePreview : public QWidget {
    Q_OBJECT
public:
    // What the preview shows for a document (its address or a note); given the document root and
    // the test address of the moment by its owner.
    using TargetOf = std::function<PreviewTarget(const Document* document)>;
    LivePreview(DocumentManager& documents, TargetOf targetOf, QWidget* parent = nullptr);

    void setTargetOf(TargetOf targetOf) { targetOf_ = std::move(targetOf); }
    BrowserFrame* frame() const { return frame_; }
    // The address shown for the active document; empty while a note is shown or nothing is.
    const QString& address() const { return address_; }
    // The caption above the page ("Podgląd na żywo: index.php").
    QString caption() const;
    // Turns the preview on (it shows the active document at once) or off (it loads nothing).
    void setOn(bool on);
    bool isOn() const { return on_; }
    // Shows the active document's page, unless it is shown already (after a change of the
    // settings the address may be another one).
    void showActiveDocument();
    // The width the preview takes when it is laid out beside the editor for the first time.
    void setPreferredWidth(int width) { preferredWidth_ = width; }
    QSize sizeHint() const override;
    // Loads the active document's page anew, keeping where it was scrolled; a new address (a
    // document renamed, the settings changed) is loaded from the top.
    void reloadKeepingScroll();

signals:
    // The close button of the preview's caption.
    void closeRequested();

private:
    void watch(Document* document);
    void onLoadFinished(bool ok);

    DocumentManager& documents_;
    TargetOf targetOf_;
    BrowserFrame* frame_;
    QLabel* caption_;
    QString address_;
    bool on_ = false;
    int preferredWidth_ = 420;
    // Where the page stood before a reload, put back when the new page has loaded.
    bool restoreScroll_ = false;
    QPointF scroll_;
};

} // namespace wertan
