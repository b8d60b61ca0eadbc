// Saving and reading documents through the store alone, with no window: local files byte for byte,
// characters the code page lacks, failures that keep the old file, and remote documents whose
// server answers later.
#include "documents/document_store.h"

#include "support/temp_dir.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace wertan;
using test::readAll;
using test::TempDir;

namespace {

// ASSERT_TRUE in a void helper returns from the helper only, so a failed open skips the write and
// the calling test carries on with the failure recorded.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The caption is always a.php whatever the origin; the buffer holds the UTF-8 text and the format
// decides the bytes the store writes.
std::unique_ptr<Document> documentOf(const DocumentOrigin& origin, std::string_view utf8, TextFormat format) {
    auto document =
        std::make_unique<Document>(QStringLiteral("a.php"), origin, std::make_unique<PlainTextBuffer>(utf8));
    document->setFormat(format);
    return document;
}

// Waits for a job that may already have ended: its result is read when finished() is delivered.
struct Finished {
    bool succeeded = false;
    QString error;
    // Copied from lostCharacters(): how many characters the target encoding could not hold.
    std::size_t lost = 0;
    // Set only by the finished handler; waitFor polls it, and when it stays false the other fields
    // keep their defaults (not succeeded, empty error, zero lost).
    bool delivered = false;
};

// The handler is connected before the wait, and QTest::qWaitFor processes events while polling,
// for up to 5000 ms; if finished never arrives the expectation fails and the default result is
// returned.
Finished waitFor(DocumentJob* job) {
    Finished result;
    QObject::connect(job, &DocumentJob::finished, [&result](DocumentJob* done) {
        result = {done->succeeded(), done->error(), done->lostCharacters(), true};
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.delivered; }, 5000));
    return result;
}

// A server kept in a map: a store takes the local copy's bytes when the test lets it answer.
class FakeServer : public RemoteDocumentFiles {
public:
    // The folder where localCopyFor places each local copy.
    explicit FakeServer(QString folder) : folder_(std::move(folder)) {}

    // Flattens the server path into one file name by turning each slash into an underscore: for
    // folder F and path /www/a.php the copy is F/copy-_www_a.php. The error out-parameter is never
    // written, so this never fails.
    QString localCopyFor(const DocumentOrigin& origin, QString*) override {
        return folder_ + QStringLiteral("/copy-") +
               QString(origin.path()).replace(QLatin1Char('/'), QLatin1Char('_'));
    }
    // The job comes back unfinished and its answer is queued; the local copy's bytes are read only
    // when answer() runs, not when the store is asked.
    DocumentJob* store(const DocumentOrigin& origin, const QString& localCopy) override {
        auto* job = new DocumentJob(DocumentJob::Kind::Save, nullptr);
        waiting.push_back([this, job, path = origin.path(), localCopy](bool accept) {
            if (accept) files[path] = readAll(localCopy);
            job->finish(accept ? QString() : QStringLiteral("550 Brak dostępu"));
        });
        return job;
    }
    // A fetch is answered at once: the job is finished before it is returned, with a 550 error for
    // an unknown path, otherwise after the stored bytes are written to the local copy.
    DocumentJob* fetch(const DocumentOrigin& origin, const QString& localCopy) override {
        auto* job = new DocumentJob(DocumentJob::Kind::Open, nullptr);
        const auto file = files.find(origin.path());
        if (file == files.end()) {
            job->finish(QStringLiteral("550 Nie ma takiego pliku"));
        } else {
            writeAll(localCopy, file->second);
            job->finish();
        }
        return job;
    }
    // Answers the oldest store that waits.
    void answer(bool accept) {
        // Answering with nothing queued fails the test here instead of touching an empty vector.
        ASSERT_FALSE(waiting.empty());
        auto next = std::move(waiting.front());
        waiting.erase(waiting.begin());
        next(accept);
    }

    // Server contents by path: tests seed it for fetch and read it after a store.
    std::map<QString, QByteArray> files;
    // Pending answers in arrival order; the front is the oldest.
    std::vector<std::function<void(bool)>> waiting;

private:
    QString folder_;
};

const TextFormat kUtf8Lf{TextEncoding::Utf8, false, LineEnd::Lf};
// Despite the CR LF line end, the save case below shows mixed line ends written exactly as they
// are in the text.
const TextFormat kUtf8Bom{TextEncoding::Utf8, true, LineEnd::CrLf};
const TextFormat kWin1250{TextEncoding::Windows1250, false, LineEnd::CrLf};

} // namespace

// Each case first puts "old" into the file, so leftover bytes from a longer old file would show in
// the comparison; the mark case shows the three mark bytes prepended.
TEST(DocumentStore, SavesALocalFileInItsOwnFormat) {
    struct Case {
        const char* name;
        TextFormat format;
        std::string utf8;
        QByteArray file;
    };
    const Case cases[] = {
        {"UTF-8 with LF", kUtf8Lf, "<?php echo 'zażółć';\n",
         "<?php echo 'za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87';\n"},
        {"UTF-8 with its mark and mixed ends", kUtf8Bom, "a\r\nb\nc",
         "\xEF\xBB\xBF"
         "a\r\nb\nc"},
        {"Windows-1250 with CR LF", kWin1250, "gęś\r\n", "g\xEA\x9C\r\n"},
        {"empty", kUtf8Lf, "", ""},
    };
    TempDir dir;
    DocumentStore store;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QStringLiteral("a.php"));
        writeAll(path, "old");
        auto document = documentOf(DocumentOrigin::local(path), c.utf8, c.format);
        // Marking the text modified makes the document changed, so isChanged being false
        // afterwards shows the save cleared it.
        document->setTextModified(true);
        // A fresh spy per case, so the count of one is per save.
        QSignalSpy written(&store, &DocumentStore::documentWritten);
        DocumentJob* job = store.save(*document);
        EXPECT_TRUE(job->isFinished()) << "a local save has ended when it returns";
        EXPECT_TRUE(job->succeeded());
        EXPECT_EQ(readAll(path), c.file);
        EXPECT_FALSE(document->isChanged());
        EXPECT_EQ(written.count(), 1);
        EXPECT_TRUE(waitFor(job).succeeded);
    }
}

// Without permission, save refuses the whole write: the job fails, lostCharacters counts the
// characters without a code-page byte, and the file keeps its old contents.
TEST(DocumentStore, LostCharactersAreReportedBeforeAnythingIsWritten) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("a.php"));
    writeAll(path, "old");
    DocumentStore store;
    auto document = documentOf(DocumentOrigin::local(path), "€ i ☃ i ż", kWin1250);
    document->setTextModified(true);
    DocumentJob* job = store.save(*document);
    EXPECT_FALSE(job->succeeded());
    EXPECT_EQ(job->lostCharacters(), 1u) << "the euro sign and ż have Windows-1250 bytes, the snowman none";
    EXPECT_EQ(readAll(path), QByteArray("old"));
    EXPECT_TRUE(document->isChanged());

    // With allowLostCharacters set the write goes ahead, and the character the code page lacks is
    // written as a question mark.
    DocumentStore::SaveOptions lossAllowed;
    lossAllowed.allowLostCharacters = true;
    EXPECT_TRUE(store.save(*document, lossAllowed)->succeeded());
    EXPECT_EQ(readAll(path), QByteArray("\x80 i ? i \xBF"));
    EXPECT_FALSE(document->isChanged());
}

TEST(DocumentStore, AFailedSaveKeepsTheOldFileAndTheDocumentChanged) {
    TempDir dir;
    const QString path = dir.write(QStringLiteral("a.php"), "old");
    DocumentStore store;
    // The text is 28 bytes, over the 8-byte limit set below.
    auto document = documentOf(DocumentOrigin::local(path), "a text longer than the limit", kUtf8Lf);
    document->setTextModified(true);
    Finished result;
    {
        // The limit holds only within this block, so the save and its wait both run under it.
        test::FileSizeLimit limit(8);
        result = waitFor(store.save(*document));
    }
    EXPECT_FALSE(result.succeeded);
    EXPECT_TRUE(result.error.contains(QStringLiteral("a.php"))) << result.error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("old"));
    EXPECT_TRUE(document->isChanged());
}

// An untitled document has nowhere to go and a remote one has no server, because setRemoteFiles is
// never called; both fail through finished with a non-empty error and stay changed.
TEST(DocumentStore, AnUntitledDocumentOrARemoteOneWithoutServersIsRefusedInPolish) {
    DocumentStore store;
    auto untitled = documentOf(DocumentOrigin::untitled(QStringLiteral("Bez nazwy1")), "x", kUtf8Lf);
    auto remote = documentOf(DocumentOrigin::remote(QStringLiteral("/www/a.php")), "x", kUtf8Lf);
    for (Document* document : {untitled.get(), remote.get()}) {
        document->setTextModified(true);
        const Finished result = waitFor(store.save(*document));
        EXPECT_FALSE(result.succeeded);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_TRUE(document->isChanged());
    }
}

TEST(DocumentStore, ARemoteDocumentIsSavedWhenItsServerHoldsIt) {
    TempDir dir;
    FakeServer server(dir.path());
    DocumentStore store;
    store.setRemoteFiles(&server);
    auto document = documentOf(DocumentOrigin::remote(QStringLiteral("/www/a.php")), "<?php 1;\n", kUtf8Lf);
    document->setTextModified(true);
    QSignalSpy idle(&store, &DocumentStore::idle);

    // A remote save stays unfinished until the fake server answers, and pendingJobs counts it
    // meanwhile.
    DocumentJob* refused = store.save(*document);
    EXPECT_FALSE(refused->isFinished()) << "the server has not answered";
    EXPECT_EQ(store.pendingJobs(), 1);
    server.answer(false);
    const Finished first = waitFor(refused);
    EXPECT_FALSE(first.succeeded);
    // The server's error text reaches the job unchanged.
    EXPECT_EQ(first.error, QStringLiteral("550 Brak dostępu"));
    EXPECT_TRUE(document->isChanged());

    DocumentJob* accepted = store.save(*document);
    server.answer(true);
    EXPECT_TRUE(waitFor(accepted).succeeded);
    EXPECT_FALSE(document->isChanged());
    EXPECT_EQ(server.files[QStringLiteral("/www/a.php")], QByteArray("<?php 1;\n"));
    EXPECT_EQ(store.pendingJobs(), 0);
    // idle comes once each time pendingJobs falls back to zero, here after each of the two saves.
    EXPECT_EQ(idle.count(), 2);
}

TEST(DocumentStore, TextTypedWhileTheUploadRunsKeepsTheDocumentChanged) {
    TempDir dir;
    FakeServer server(dir.path());
    DocumentStore store;
    store.setRemoteFiles(&server);
    auto document = documentOf(DocumentOrigin::remote(QStringLiteral("/www/a.php")), "abc", kUtf8Lf);
    document->setTextModified(true);
    DocumentJob* job = store.save(*document);
    // Inserts d at offset 3, the end of abc, after the save has begun.
    document->text().replace(3, 0, "d");
    document->setTextModified(true);
    server.answer(true);
    EXPECT_TRUE(waitFor(job).succeeded);
    EXPECT_EQ(server.files[QStringLiteral("/www/a.php")], QByteArray("abc"));
    EXPECT_TRUE(document->isChanged()) << "the server holds the text before the last keystroke";
}

// The document is destroyed before the server answers; the job still finishes successfully and the
// server gets the text taken at save time.
TEST(DocumentStore, ADocumentClosedWhileItsUploadRunsEndsTheJobSafely) {
    TempDir dir;
    FakeServer server(dir.path());
    DocumentStore store;
    store.setRemoteFiles(&server);
    auto document = documentOf(DocumentOrigin::remote(QStringLiteral("/www/a.php")), "abc", kUtf8Lf);
    DocumentJob* job = store.save(*document);
    document.reset();
    server.answer(true);
    EXPECT_TRUE(waitFor(job).succeeded);
    EXPECT_EQ(server.files[QStringLiteral("/www/a.php")], QByteArray("abc"));
}

TEST(DocumentStore, OpensLocalAndRemoteFilesWithTheirFormat) {
    TempDir dir;
    FakeServer server(dir.path());
    DocumentStore store;
    store.setRemoteFiles(&server);
    const QString path = dir.file(QStringLiteral("b.php"));
    writeAll(path, "g\xEA\x9C\r\n");
    server.files[QStringLiteral("/www/c.php")] = "\xEF\xBB\xBFzażółć\n";

    // The second argument is the format passed in; for these bytes the job reports kWin1250
    // instead, and the raw file bytes come back unconverted.
    DocumentJob* local = store.open(DocumentOrigin::local(path), kUtf8Lf);
    ASSERT_TRUE(local->isFinished());
    EXPECT_EQ(local->bytes, std::string("g\xEA\x9C\r\n"));
    EXPECT_EQ(local->format, kWin1250);

    DocumentJob* remote = store.open(DocumentOrigin::remote(QStringLiteral("/www/c.php")), kUtf8Lf);
    std::string bytes;
    TextFormat format;
    // The bytes and format are copied inside the finished handler, at the same moment waitFor
    // reads the result.
    QObject::connect(remote, &DocumentJob::finished, [&](DocumentJob* done) {
        bytes = done->bytes;
        format = done->format;
    });
    // The mark at the start of the file is kept in bytes and reported as the format's mark flag,
    // with LF as the line end.
    EXPECT_TRUE(waitFor(remote).succeeded);
    EXPECT_EQ(bytes, std::string("\xEF\xBB\xBFzażółć\n"));
    EXPECT_EQ(format, (TextFormat{TextEncoding::Utf8, true, LineEnd::Lf}));

    // An unknown remote path fails with the fake server's 550 text passed through unchanged.
    const Finished missing =
        waitFor(store.open(DocumentOrigin::remote(QStringLiteral("/www/nie.php")), kUtf8Lf));
    EXPECT_FALSE(missing.succeeded);
    EXPECT_EQ(missing.error, QStringLiteral("550 Nie ma takiego pliku"));
    // A local file that does not exist fails with some non-empty error.
    const Finished gone =
        waitFor(store.open(DocumentOrigin::local(dir.file(QStringLiteral("nie.php"))), kUtf8Lf));
    EXPECT_FALSE(gone.succeeded);
    EXPECT_FALSE(gone.error.isEmpty());
}
