// A later start hands its files to the running program over the user's local socket.
#include "platform/single_instance.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace wertan;
using namespace wertan::test;

namespace {

// Runs handOver() from another thread, as a second process would, while this one answers.
bool handOverFromAnotherStart(const QString& socket, const QStringList& files) {
    // The value -1 means the other thread has not finished yet; 1 and 0 are the result of
    // handOver. It is atomic because one thread writes it while this thread polls it.
    std::atomic<int> result{-1};
    std::thread later([&] {
        SingleInstance start(socket);
        result = start.handOver(files, 5000) ? 1 : 0;
    });
    // The listening SingleInstance lives on this thread, so this thread must process events to
    // answer. qWaitFor does that while it waits, for up to 10 seconds.
    const bool finished = QTest::qWaitFor([&] { return result.load() >= 0; }, 10000);
    // join runs even after a timeout, so the thread never outlives the result and the lists it
    // captured by reference. It returns once handOver does, within its 5000 ms.
    later.join();
    return finished && result.load() == 1;
}

TEST(SingleInstanceTest, ALaterStartHandsItsFilesToTheRunningProgram) {
    TempDir dir;
    // The socket lies in a sub-folder of the temporary folder that the test never creates.
    const QString socket = dir.file(QStringLiteral("run/wertanphp-test.socket"));
    SingleInstance running(socket);
    QString error;
    ASSERT_TRUE(running.listen(&error)) << error.toStdString();
    // The spy records each filesRequested emission; argument 0 of an emission is the list of
    // files.
    QSignalSpy requested(&running, &SingleInstance::filesRequested);

    const struct {
        const char* what;
        QStringList files;
    } rows[] = {
        {"one file", {QStringLiteral("/home/ala/public_html/index.php")}},
        {"several, with spaces and Polish letters",
         {QStringLiteral("/home/ala/strony/zażółć gęślą.php"), QStringLiteral("/tmp/a b/styl.css")}},
        {"none: the window comes forward", {}},
    };
    for (const auto& row : rows) {
        requested.clear();
        // An empty list is still a handover, and it must arrive as one emission with an empty
        // list.
        EXPECT_TRUE(handOverFromAnotherStart(socket, row.files)) << row.what;
        // The signal may already have arrived while qWaitFor processed events, so an existing
        // entry is accepted before waiting.
        ASSERT_TRUE(requested.size() == 1 || requested.wait(5000)) << row.what;
        EXPECT_EQ(requested.takeFirst().at(0).toStringList(), row.files) << row.what;
    }
    // Only the user may connect.
    EXPECT_EQ(QFile::permissions(socket) & (QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
}

TEST(SingleInstanceTest, WithoutARunningProgramTheStartGoesOnAndReplacesAStaleSocket) {
    TempDir dir;
    const QString socket = dir.file(QStringLiteral("wertanphp-test.socket"));
    SingleInstance first(socket);
    // No program listens, so handOver gives up within 500 ms and returns false; the start goes on
    // to listen itself.
    EXPECT_FALSE(first.handOver({QStringLiteral("/tmp/a.php")}, 500));
    // A socket file that a program killed left behind.
    dir.write(QStringLiteral("wertanphp-test.socket"), "");
    QString error;
    ASSERT_TRUE(first.listen(&error)) << error.toStdString();
    EXPECT_TRUE(handOverFromAnotherStart(socket, {QStringLiteral("/tmp/a.php")}));
}

TEST(SingleInstanceTest, EachProgramFolderAndDisplayHasItsOwnSocket) {
    // The old DISPLAY is kept so it can be put back. The expected results show that the socket
    // path depends on the display and the program folder, and that a trailing '/' on the folder
    // does not change it.
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":5");
    const QString installed = SingleInstance::socketPathForCurrentUser(QStringLiteral("/usr/lib/wertanphp"));
    EXPECT_EQ(installed, SingleInstance::socketPathForCurrentUser(QStringLiteral("/usr/lib/wertanphp/")));
    EXPECT_NE(installed, SingleInstance::socketPathForCurrentUser(QStringLiteral("/home/ala/build/program")));
    qputenv("DISPLAY", ":6");
    EXPECT_NE(installed, SingleInstance::socketPathForCurrentUser(QStringLiteral("/usr/lib/wertanphp")));
    qputenv("DISPLAY", display);
    EXPECT_TRUE(QFileInfo(installed).fileName().startsWith(QStringLiteral("wertanphp-")));
}

} // namespace
