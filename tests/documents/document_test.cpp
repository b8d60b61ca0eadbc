// A document's state and origin as edits, saves and new origins change them, and the signals its
// observers get; no editor and no window take part.
#include "documents/document.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace wertan;

namespace {

// One fixed site record, used to build a remote origin with a site and to compare what site()
// returns.
RemoteOrigin site() {
    return {"127.0.0.1", "2121", "anna", "/www/a.php", QStringLiteral("/tmp/ftp/www/a.php")};
}

// The steps an editor and the workspace take.
void edit(Document& d) {
    // Both calls are needed: the text flag alone makes isChanged true while the state stays
    // unchanged, as the clean-document case shows; markEdited is what moves the state to a changed
    // one.
    d.setTextModified(true);
    d.markEdited();
}

void undoToSaved(Document& d) {
    // Clearing the flag returns the document to unchanged unless keepChangedWithoutUndo was called
    // since, as the cases below show.
    d.setTextModified(false);
}

} // namespace

// Each case runs its steps on a fresh document and checks the final state and changed flag, the
// sequence of states stateChanged carried, and how often originChanged and saved fired.
TEST(Document, StateAndSignalsFollowEditsSavesAndOrigins) {
    const DocumentOrigin local = DocumentOrigin::local(QStringLiteral("/home/anna/a.php"));
    const DocumentOrigin remote = DocumentOrigin::remote(QStringLiteral("/www/a.php"), site());
    const DocumentOrigin untitled = DocumentOrigin::untitled(QStringLiteral("Beznazwy1"));
    using S = DocumentState;
    // statesSignalled lists every stateChanged value in order, so a repeated state would show as
    // an extra entry.
    const struct {
        const char* what;
        DocumentOrigin start;
        std::function<void(Document&)> steps;
        DocumentState state;
        bool changed;
        QList<DocumentState> statesSignalled;
        int originSignals;
        int savedSignals;
    } cases[] = {
        {"edit", local, edit, S::LocalChanged, true, {S::LocalChanged}, 0, 0},
        {"edit twice signals once",
         local,
         [](Document& d) { edit(d), edit(d); },
         S::LocalChanged,
         true,
         {S::LocalChanged},
         0,
         0},
        {"edit then save",
         local,
         [](Document& d) { edit(d), d.markSaved(); },
         S::LocalUnchanged,
         false,
         {S::LocalChanged, S::LocalUnchanged},
         0,
         1},
        {"save of an unchanged document still reports the save",
         local,
         [](Document& d) { d.markSaved(); },
         S::LocalUnchanged,
         false,
         {},
         0,
         1},
        {"undo back to the saved text",
         local,
         [](Document& d) { edit(d), undoToSaved(d); },
         S::LocalUnchanged,
         false,
         {S::LocalChanged, S::LocalUnchanged},
         0,
         0},
        {"undo back to the saved text after a change no undo records",
         local,
         [](Document& d) { edit(d), d.keepChangedWithoutUndo(), undoToSaved(d); },
         S::LocalChanged,
         true,
         {S::LocalChanged},
         0,
         0},
        {"a text change the workspace does not mark (clean document)",
         local,
         [](Document& d) { d.setTextModified(true); },
         S::LocalUnchanged,
         true,
         {},
         0,
         0},
        {"remote edit", remote, edit, S::RemoteChanged, true, {S::RemoteChanged}, 0, 0},
        {"remote upload failed after the save",
         remote,
         [](Document& d) { d.markSaved(), d.keepChangedWithoutUndo(), d.markEdited(); },
         S::RemoteChanged,
         true,
         {S::RemoteChanged},
         0,
         1},
        {"local document saved to a server",
         local,
         [&](Document& d) { edit(d), d.setOrigin(remote), d.markSaved(); },
         S::RemoteUnchanged,
         false,
         {S::LocalChanged, S::RemoteChanged, S::RemoteUnchanged},
         1,
         1},
        {"remote document saved as a local file",
         remote,
         [](Document& d) {
             // Changing from a remote to a local origin while changed moves RemoteChanged to
             // LocalChanged, one state signal and one origin signal, before markSaved gives
             // LocalUnchanged.
             edit(d), d.setOrigin(DocumentOrigin::local(QStringLiteral("/home/anna/b.php"))), d.markSaved();
         },
         S::LocalUnchanged,
         false,
         {S::RemoteChanged, S::LocalChanged, S::LocalUnchanged},
         1,
         1},
        {"save as to another path keeps the local state",
         local,
         [](Document& d) {
             // A new local path keeps the state LocalChanged, so only originChanged fires and no
             // extra state enters the sequence.
             edit(d), d.setOrigin(DocumentOrigin::local(QStringLiteral("/home/anna/c.php"))), d.markSaved();
         },
         S::LocalUnchanged,
         false,
         {S::LocalChanged, S::LocalUnchanged},
         1,
         1},
        {"untitled saved under a name",
         untitled,
         [&](Document& d) { edit(d), d.setOrigin(local), d.markSaved(); },
         S::LocalUnchanged,
         false,
         {S::LocalChanged, S::LocalUnchanged},
         1,
         1},
        {"the same origin again is no change",
         local,
         [&](Document& d) { d.setOrigin(local); },
         S::LocalUnchanged,
         false,
         {},
         0,
         0},
    };
    // A fresh document per case, so the spies count only that case's steps.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Document document(QStringLiteral("a.php"), c.start);
        QSignalSpy states(&document, &Document::stateChanged);
        QSignalSpy origins(&document, &Document::originChanged);
        QSignalSpy saves(&document, &Document::saved);
        c.steps(document);
        EXPECT_EQ(document.state(), c.state);
        EXPECT_EQ(document.isChanged(), c.changed);
        QList<DocumentState> signalled;
        // Each stateChanged emission carries the new state as its first argument.
        for (const QList<QVariant>& arguments : states)
            signalled << arguments.at(0).value<DocumentState>();
        EXPECT_EQ(signalled, c.statesSignalled);
        EXPECT_EQ(origins.count(), c.originSignals);
        EXPECT_EQ(saves.count(), c.savedSignals);
    }
}

// changedChanged fires only when the flag flips: true at the first setTextModified, then false at
// markSaved; the repeated call, keepChangedWithoutUndo and clearing the text flag while a change
// without undo is pending all leave it set.
TEST(Document, ChangedFlagSignalsOnlyWhenItFlips) {
    Document document(QStringLiteral("a.php"), DocumentOrigin::local(QStringLiteral("/a.php")));
    QSignalSpy changed(&document, &Document::changedChanged);
    document.setTextModified(true);
    document.setTextModified(true);
    document.keepChangedWithoutUndo(); // already changed: no flip
    document.setTextModified(false);   // still changed: a change without undo is pending
    document.markSaved();
    ASSERT_EQ(changed.count(), 2);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    EXPECT_FALSE(changed.at(1).at(0).toBool());
}

// Each setter emits only when the value differs: the document already has caption a.php, so only
// b.php signals, and setting the current format again emits nothing.
TEST(Document, CaptionFormatAndTextSignals) {
    Document document(QStringLiteral("a.php"), DocumentOrigin::untitled(QString()));
    QSignalSpy captions(&document, &Document::captionChanged);
    QSignalSpy formats(&document, &Document::formatChanged);
    QSignalSpy texts(&document, &Document::textChanged);
    document.setCaption(QStringLiteral("a.php"));
    document.setCaption(QStringLiteral("b.php"));
    document.setFormat(document.format());
    document.setFormat({TextEncoding::Windows1250, false, LineEnd::CrLf});
    // noteTextChanged emits textChanged with no arguments.
    document.noteTextChanged();
    EXPECT_EQ(captions.count(), 1);
    EXPECT_EQ(formats.count(), 1);
    EXPECT_EQ(texts.count(), 1);
    EXPECT_TRUE(texts.at(0).isEmpty()) << "observers read the text themselves; the signal carries none";
    EXPECT_EQ(document.caption(), QStringLiteral("b.php"));
    EXPECT_EQ(document.format().lineEnd, LineEnd::CrLf);
}

// shownPath prefixes remote paths with [ftp] and shows local and untitled ones as they are;
// hasSite is true only when a site was given to remote.
TEST(DocumentOrigin, KindsPathsAndWhatTheUserSees) {
    const struct {
        DocumentOrigin origin;
        DocumentOrigin::Kind kind;
        const char* path;
        const char* shown;
        bool hasSite;
    } cases[] = {
        {DocumentOrigin::untitled(QString()), DocumentOrigin::Kind::Untitled, "", "", false},
        {DocumentOrigin::untitled(QStringLiteral("Beznazwy3")), DocumentOrigin::Kind::Untitled, "Beznazwy3",
         "Beznazwy3", false},
        {DocumentOrigin::local(QStringLiteral("/home/anna/a.php")), DocumentOrigin::Kind::Local,
         "/home/anna/a.php", "/home/anna/a.php", false},
        {DocumentOrigin::remote(QStringLiteral("/www/a.php")), DocumentOrigin::Kind::Remote, "/www/a.php",
         "[ftp]/www/a.php", false},
        {DocumentOrigin::remote(QStringLiteral("sub/a.php"), site()), DocumentOrigin::Kind::Remote,
         "sub/a.php", "[ftp]sub/a.php", true},
        // A local folder named like the marker is no server.
        {DocumentOrigin::local(QStringLiteral("[ftp]/a.php")), DocumentOrigin::Kind::Local, "[ftp]/a.php",
         "[ftp]/a.php", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(c.origin.kind(), c.kind);
        EXPECT_EQ(c.origin.isRemote(), c.kind == DocumentOrigin::Kind::Remote);
        EXPECT_EQ(c.origin.path(), QString::fromUtf8(c.path));
        EXPECT_EQ(c.origin.shownPath(), QString::fromUtf8(c.shown));
        EXPECT_EQ(c.origin.hasSite(), c.hasSite);
    }
    // site() returns the record the origin was built with.
    EXPECT_EQ(DocumentOrigin::remote(QStringLiteral("sub/a.php"), site()).site(), site());
    // Origins compare unequal when their kinds differ, and also when only one of two remote
    // origins with the same path has a site.
    EXPECT_NE(DocumentOrigin::remote(QStringLiteral("a.php")),
              DocumentOrigin::local(QStringLiteral("a.php")));
    EXPECT_NE(DocumentOrigin::remote(QStringLiteral("a.php")),
              DocumentOrigin::remote(QStringLiteral("a.php"), site()));
}
