#pragma once
// The open documents in their tab order and the active one. Views add and remove their pages as
// the manager reports documents added and removed, and follow the active document.
#include "documents/document.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

namespace wertan {

class DocumentManager : public QObject {
    Q_OBJECT
public:
    explicit DocumentManager(QObject* parent = nullptr);
    ~DocumentManager() override;

    int count() const { return int(documents_.size()); }
    Document* document(int index) const { return documents_.value(index); }
    int indexOf(const Document* document) const;
    const QList<Document*>& documents() const { return documents_; }
    Document* active() const { return active_; }

    // A new document at the end of the list; the manager owns it. It does not become active.
    Document* add(const QString& caption, const DocumentOrigin& origin, const TextFormat& format = {});
    // Where new documents keep their text: the editor's own documents in the program, plain
    // buffers without an editor (the default).
    using TextBufferFactory = std::function<std::unique_ptr<TextBuffer>()>;
    void setTextBufferFactory(TextBufferFactory factory) { bufferFactory_ = std::move(factory); }
    // Takes a document out of the list and deletes it once the events of the moment are handled,
    // so that observers of its removal may still read it. The active document removed leaves no
    // active document until the next setActive().
    void remove(Document* document);
    // Null for none; a document that is not in the list is ignored.
    void setActive(Document* document);

signals:
    void documentAdded(Document* document, int index);
    // Emitted while the document still exists, after it left the list.
    void documentRemoved(Document* document);
    void activeChanged(Document* document);

private:
    QList<Document*> documents_;
    Document* active_ = nullptr;
    TextBufferFactory bufferFactory_;
};

} // namespace wertan
