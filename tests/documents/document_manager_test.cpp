// The list of open documents and the active one, and the signals views follow.
#include "documents/document_manager.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace wertan;

namespace {
// Lets the tests pass plain UTF-8 literals as untitled names; an empty name is accepted, as the
// first test shows.
DocumentOrigin untitled(const char* name) {
    return DocumentOrigin::untitled(QString::fromUtf8(name));
}
} // namespace

// Adding appends at the end and emits documentAdded with the document and its index (1 for the
// second one here), but leaves the active document unset and emits no activeChanged.
TEST(DocumentManager, AddsInOrderWithoutMakingActive) {
    DocumentManager manager;
    QSignalSpy added(&manager, &DocumentManager::documentAdded);
    QSignalSpy active(&manager, &DocumentManager::activeChanged);
    Document* a = manager.add(QStringLiteral("Beznazwy"), untitled(""));
    // The third argument is the text format (encoding, mark flag, line end); the check on b shows
    // add hands it to the new document.
    Document* b = manager.add(QStringLiteral("a.php"), DocumentOrigin::local(QStringLiteral("/a.php")),
                              {TextEncoding::Windows1250, false, LineEnd::CrLf});
    EXPECT_EQ(manager.count(), 2);
    EXPECT_EQ(manager.document(0), a);
    EXPECT_EQ(manager.document(1), b);
    // An index past the end yields nullptr rather than failing.
    EXPECT_EQ(manager.document(2), nullptr);
    EXPECT_EQ(manager.indexOf(b), 1);
    EXPECT_EQ(b->format().lineEnd, LineEnd::CrLf);
    ASSERT_EQ(added.count(), 2);
    EXPECT_EQ(added.at(1).at(0).value<Document*>(), b);
    EXPECT_EQ(added.at(1).at(1).toInt(), 1);
    EXPECT_EQ(manager.active(), nullptr);
    EXPECT_EQ(active.count(), 0);
}

TEST(DocumentManager, ActiveDocumentChangesAreSignalledOnce) {
    DocumentManager manager;
    Document* a = manager.add(QStringLiteral("a"), untitled("a"));
    Document* b = manager.add(QStringLiteral("b"), untitled("b"));
    // The spy is attached after both adds, so it counts only the setActive calls below.
    QSignalSpy active(&manager, &DocumentManager::activeChanged);
    manager.setActive(a);
    // Setting the document that is already active emits nothing, so three in-list calls give two
    // signals.
    manager.setActive(a);
    manager.setActive(b);
    // A document built outside the manager; setActive on it leaves b active and emits nothing.
    Document stranger(QStringLiteral("x"), untitled("x"));
    manager.setActive(&stranger); // not in the list: ignored
    EXPECT_EQ(manager.active(), b);
    ASSERT_EQ(active.count(), 2);
    EXPECT_EQ(active.at(0).at(0).value<Document*>(), a);
    EXPECT_EQ(active.at(1).at(0).value<Document*>(), b);
}

TEST(DocumentManager, RemovingTheActiveDocumentLeavesNoneAndDeletesItLater) {
    DocumentManager manager;
    Document* a = manager.add(QStringLiteral("a"), untitled("a"));
    Document* b = manager.add(QStringLiteral("b"), untitled("b"));
    manager.setActive(b);
    QSignalSpy active(&manager, &DocumentManager::activeChanged);
    QStringList seenOnRemoval;
    // Runs inside documentRemoved: the caption is still readable while count() already reports 1,
    // so the document has left the list before the signal is emitted.
    QObject::connect(&manager, &DocumentManager::documentRemoved, [&](Document* d) {
        // Observers may still read the document they are told about.
        seenOnRemoval << d->caption() << QString::number(manager.count());
    });
    // QPointer becomes null once the QObject is destroyed, which lets the test see when the
    // removed document is actually deleted.
    QPointer<Document> removed(b);
    manager.remove(b);
    EXPECT_EQ(seenOnRemoval, (QStringList{"b", "1"}));
    EXPECT_EQ(manager.active(), nullptr);
    ASSERT_EQ(active.count(), 1);
    EXPECT_EQ(active.at(0).at(0).value<Document*>(), nullptr);
    EXPECT_EQ(manager.indexOf(b), -1);
    ASSERT_FALSE(removed.isNull()) << "deleted only once the events of the moment are handled";
    // Delivers the pending DeferredDelete events as an event loop would; the removed document's
    // deletion takes effect only here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(removed.isNull());
    // A document that is not in the list is left alone.
    Document stranger(QStringLiteral("x"), untitled("x"));
    QSignalSpy removals(&manager, &DocumentManager::documentRemoved);
    // Removing a document the manager does not hold emits nothing and leaves the list as it was,
    // with a still at index 0.
    manager.remove(&stranger);
    EXPECT_EQ(removals.count(), 0);
    EXPECT_EQ(manager.document(0), a);
}
