/*
 * Keeps the open documents in list order together with the active one, and reports each change
 * through signals so that views can follow. add() creates a document, using the buffer factory
 * when one is set, and appends it. remove() takes a document out and clears the active pointer if
 * needed, both before its signals; deletion is deferred until after them. indexOf() returning -1
 * is how remove() and setActive() ignore documents the manager does not hold.
 */
#include "documents/document_manager.h"

namespace wertan {

DocumentManager::DocumentManager(QObject* parent) : QObject(parent) {}

DocumentManager::~DocumentManager() = default;

// Searches the list linearly by pointer identity and gives -1 when the document is not there.
int DocumentManager::indexOf(const Document* document) const {
    for (int i = 0; i < count(); ++i)
        if (documents_[i] == document) return i;
    return -1;
}

Document* DocumentManager::add(const QString& caption, const DocumentOrigin& origin,
                               const TextFormat& format) {
    // Without a factory, Document's own constructor picks the buffer.
    auto* document = bufferFactory_ ? new Document(caption, origin, bufferFactory_(), this)
                                    : new Document(caption, origin, this);
    document->setFormat(format);
    documents_.append(document);
    // The new document was appended, so its index is always the last one, count() - 1.
    emit documentAdded(document, count() - 1);
    return document;
}

void DocumentManager::remove(Document* document) {
    const int index = indexOf(document);
    if (index < 0) return;
    documents_.removeAt(index);
    // The active pointer is cleared before documentRemoved, so observers of the removal never find
    // it still active.
    if (active_ == document) {
        active_ = nullptr;
        emit activeChanged(nullptr);
    }
    emit documentRemoved(document);
    document->deleteLater();
}

void DocumentManager::setActive(Document* document) {
    // Choosing the current document again emits nothing. Null passes the membership test, so it
    // can always clear the active document.
    if (document == active_ || (document && indexOf(document) < 0)) return;
    active_ = document;
    emit activeChanged(document);
}

} // namespace wertan
