// A real child process types into a journalled document and is killed with SIGKILL 1.5 s after its
// last keystroke: the next start finds its journal and gets the text back byte for byte, in the
// document's encoding and line ends. Saved documents and a clean end leave nothing behind.
#include "recovery/recovery_scanner.h"
#include "recovery/recovery_session.h"
#include "support/temp_dir.h"
#include "text/document_text.h"
#include "text/win1250.h"

#include <QProcess>
#include <QtTest/QTest>
#include <csignal>
#include <gtest/gtest.h>

using namespace wertan;
using wertan::test::readAll;
using wertan::test::TempDir;

namespace {
// Every "\n" in this text is replaced with the case's line end before it is compared with what
// comes back.
const QString kTyped = QStringLiteral("Zażółć gęślą jaźń\n<?php echo 'ŁÓDŹ'; ?>\n");

// Starts the typist and waits for its last keystroke; the process runs on.
bool startTypist(QProcess& child, const QStringList& arguments) {
    // Starts the program at the path in WERTAN_RECOVERY_TYPIST. The arguments are the state
    // folder, the mode, the file path or "-", the encoding, the line end and the text to type.
    child.start(QStringLiteral(WERTAN_RECOVERY_TYPIST), arguments);
    // Waits up to 10 s for the start, then up to 20 s for "typed" on standard output.
    return child.waitForStarted(10000) &&
           QTest::qWaitFor([&child] { return child.readAllStandardOutput().contains("typed"); }, 20000);
}

void killNow(QProcess& child) {
    ::kill(pid_t(child.processId()), SIGKILL);
    // Waiting for the end lets exitStatus report CrashExit for the check that follows.
    child.waitForFinished(10000);
}

// The one journal a typist's run left.
QString journalOf(const QString& stateDirectory) {
    // Each run gets its own folder under the journals folder. With anything but exactly one folder
    // the result is an empty path.
    const QDir journals(journalsFolder(stateDirectory));
    const QStringList runs = journals.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return runs.size() == 1 ? QDir(journals.filePath(runs[0])).filePath(QStringLiteral("1.journal"))
                            : QString();
}

std::string encoded(const QString& text, TextEncoding encoding) {
    // Gives the bytes a file of that encoding holds, as UTF-8 or Windows-1250, so expected results
    // are built the same way the files are written.
    return encoding == TextEncoding::Utf8 ? text.toStdString() : toWin1250(text);
}

// The bytes a save of a recovered document writes.
std::string savedBytes(const RecoveredDocument& document) {
    const TextFormat& format = document.description.format;
    // The recovered text goes through DocumentFileBytes with the description's encoding and mark.
    // The comparison is then on bytes as saved, not on the UTF-8 text in memory.
    DocumentFileBytes bytes(document.text, format.encoding, format.byteOrderMark);
    std::string out;
    // Collects every piece produced, in order, into one string.
    bytes.produce([&out](std::string_view piece) {
        out.append(piece);
        return true;
    });
    return out;
}
} // namespace

TEST(KilledTypist, TheNextStartRecoversTheTextByteForByte) {
    const struct {
        const char* name;
        const char* encoding;
        const char* lineEnd;
        bool untitled;
    } cases[] = {
        {"UTF-8 file, LF", "utf-8", "lf", false},
        {"UTF-8 file, CR LF", "utf-8", "crlf", false},
        {"Windows-1250 file, LF", "windows-1250", "lf", false},
        {"Windows-1250 file, CR LF", "windows-1250", "crlf", false},
        {"untitled, UTF-8", "utf-8", "crlf", true},
        {"untitled, Windows-1250", "windows-1250", "lf", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh folders per case, so each scan sees only this case's journal.
        TempDir files, state;
        const TextEncoding encoding = QLatin1String(c.encoding) == QLatin1String("utf-8")
                                          ? TextEncoding::Utf8
                                          : TextEncoding::Windows1250;
        const QString end =
            QLatin1String(c.lineEnd) == QLatin1String("crlf") ? QStringLiteral("\r\n") : QStringLiteral("\n");
        const QString original = QStringLiteral("<p>Stary tekst źródła</p>%1koniec%1").arg(end);
        // An untitled case writes no file and passes "-" where the path goes.
        const QString path = c.untitled ? QString()
                                        : files.write(QStringLiteral("strona.php"),
                                                      QByteArray::fromStdString(encoded(original, encoding)));

        QProcess child;
        ASSERT_TRUE(
            startTypist(child, {state.path(), QStringLiteral("kill"), c.untitled ? QStringLiteral("-") : path,
                                QLatin1String(c.encoding), QLatin1String(c.lineEnd), kTyped}));
        // The pid is read while the child still runs, to be matched against the journal header's
        // pid.
        const qint64 pid = child.processId();
        // Gives the child time to write after its last keystroke before the kill.
        QTest::qWait(1500);
        killNow(child);
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

        // A file's journal refers to the file instead of holding its text.
        const ParsedJournal journal = parseJournal(readAll(journalOf(state.path())).toStdString());
        // Only the file cases write a reference; untitled documents hold the text in a snapshot.
        EXPECT_EQ(journal.base.has_value(), !c.untitled);

        RecoveryScan scan(state.path());
        EXPECT_TRUE(scan.damaged().isEmpty()) << scan.damaged().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(scan.documents().size(), 1);
        const RecoveredDocument& recovered = scan.documents()[0];
        const QString typed = QString(kTyped).replace(QStringLiteral("\n"), end);
        // The typed text comes before the file's text in the expected bytes, with line ends of the
        // case. For untitled cases the typed text is all there is.
        EXPECT_EQ(savedBytes(recovered), encoded(typed + (c.untitled ? QString() : original), encoding));
        EXPECT_EQ(recovered.description.format.encoding, encoding);
        EXPECT_EQ(recovered.description.origin.kind(),
                  c.untitled ? DocumentOrigin::Kind::Untitled : DocumentOrigin::Kind::Local);
        if (!c.untitled) {
            EXPECT_EQ(recovered.description.origin.path(), path);
        }
        EXPECT_EQ(recovered.header.pid, pid);
        // finish must leave the state folder with nothing to recover, as the scan after it checks.
        scan.finish();
        EXPECT_TRUE(RecoveryScan(state.path()).isEmpty());
    }
}

TEST(KilledTypist, ASavedDocumentAndACleanEndLeaveNoJournal) {
    // In "save" mode the child saves before it is killed; in "exit" mode it ends on its own. Both
    // must leave no document to recover.
    for (const char* mode : {"save", "exit"}) {
        SCOPED_TRACE(mode);
        TempDir files, state;
        const QString path = files.write(QStringLiteral("a.php"), "<?php ?>\n");
        QProcess child;
        ASSERT_TRUE(startTypist(child, {state.path(), QLatin1String(mode), path, QStringLiteral("utf-8"),
                                        QStringLiteral("lf"), kTyped}));
        if (QLatin1String(mode) == QLatin1String("exit")) {
            ASSERT_TRUE(child.waitForFinished(10000));
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        } else {
            QTest::qWait(1500);
            killNow(child);
        }
        // Only the documents list is checked here, not the damaged list.
        EXPECT_TRUE(RecoveryScan(state.path()).documents().isEmpty());
    }
}

TEST(KilledTypist, AFileChangedAfterTheKillIsExplainedAndNothingWrongComesBack) {
    TempDir files, state;
    const QString path = files.write(QStringLiteral("strona.php"), "<p>Stary tekst</p>\n");
    QProcess child;
    ASSERT_TRUE(startTypist(child, {state.path(), QStringLiteral("kill"), path, QStringLiteral("utf-8"),
                                    QStringLiteral("lf"), kTyped}));
    QTest::qWait(1500);
    killNow(child);
    // Another program writes the file before the next start.
    files.write(QStringLiteral("strona.php"), "<p>Nowy tekst</p>\n");

    RecoveryScan scan(state.path());
    EXPECT_TRUE(scan.documents().isEmpty());
    ASSERT_EQ(scan.damaged().size(), 1);
    EXPECT_TRUE(scan.damaged()[0].contains(QStringLiteral("zmienił się na dysku")))
        << scan.damaged()[0].toStdString();
    // The message names the file in native separators, as the user would see it.
    EXPECT_TRUE(scan.damaged()[0].contains(QDir::toNativeSeparators(path)));
    // The typing is not thrown away: the journal is kept aside.
    EXPECT_EQ(QDir(QDir(state.path()).filePath(QStringLiteral("uszkodzone"))).entryList(QDir::Files).size(),
              1);
}
