// The syntax check of a saved PHP file: PHP's answer read into a line and a message, the check
// run in the background, a running check superseded by the next save, and no PHP at all.
#include "editor/php_save_check.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace wertan {
namespace {

TEST(PhpSaveCheck, ReadsPhpsAnswer) {
    struct Case {
        const char* output;
        int exitCode;
        PhpLintResult expected;
    } cases[] = {
        {"No syntax errors detected in /t/a.php\n", 0, {true, 0, {}}},
        {"\nParse error: syntax error, unexpected token \";\" in /t/a.php on line 3\nErrors parsing "
         "/t/a.php\n",
         255,
         {false, 3, QStringLiteral("syntax error, unexpected token \";\"")}},
        {"PHP Parse error:  syntax error, unexpected end of file in /t/b c.php on line 12\n",
         255,
         {false, 12, QStringLiteral("syntax error, unexpected end of file")}},
        {"Fatal error: Cannot redeclare f() in /t/a.php on line 7\n",
         255,
         {false, 7, QStringLiteral("Cannot redeclare f()")}},
        {"Could not open input file: /t/x.php\n",
         1,
         {false, 0, QStringLiteral("Could not open input file: /t/x.php")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(readPhpLintOutput(c.output, c.exitCode), c.expected);
    }
    EXPECT_EQ(phpLintStatus({true, 0, {}}), QString());
    EXPECT_EQ(phpLintStatus({false, 3, QStringLiteral("syntax error, unexpected token \";\"")}),
              QStringLiteral("Błąd składni PHP w wierszu 3: syntax error, unexpected token \";\""));
    EXPECT_EQ(phpLintStatus({false, 0, QStringLiteral("Could not open")}),
              QStringLiteral("Błąd składni PHP: Could not open"));
}

TEST(PhpSaveCheck, RealPhpNamesTheLine) {
    const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
    // findExecutable searches PATH, so without php the test is skipped rather than failed.
    if (php.isEmpty()) GTEST_SKIP() << "php is not installed";
    test::TempDir dir;
    const QString bad = dir.write(QStringLiteral("a.php"), "<?php\n$a = 1;\n$b = ;\n");
    const QString good = dir.write(QStringLiteral("b.php"), "<?php\n$a = 1;\n");
    PhpSaveCheck check(php);
    QSignalSpy checked(&check, &PhpSaveCheck::checked);
    check.check(bad);
    // Two different files checked one after the other both get an answer; only a second check of
    // the same file replaces the first.
    check.check(good);
    ASSERT_TRUE(checked.wait(20000));
    // The first wait can end with both answers already in, so a second wait is made only when one
    // is missing.
    if (checked.size() < 2) {
        ASSERT_TRUE(checked.wait(20000));
    }
    ASSERT_EQ(checked.size(), 2);
    // Answers may come in either order, so each is matched to its file by the path in its first
    // argument.
    for (const QList<QVariant>& answer : checked) {
        const auto result = answer[1].value<PhpLintResult>();
        if (answer[0].toString() == bad) {
            EXPECT_FALSE(result.clean);
            EXPECT_EQ(result.line, 3);
            EXPECT_TRUE(result.phpMessage.contains(QStringLiteral("syntax error")))
                << result.phpMessage.toStdString();
        } else {
            EXPECT_TRUE(result.clean);
        }
    }
}

// A check still running when the same file is saved again is stopped; only the new answer comes.
TEST(PhpSaveCheck, RunningCheckIsSupersededNotQueued) {
    test::TempDir dir;
    const QString slow = dir.write(QStringLiteral("slow"), "");
    const QString fake = dir.write(
        QStringLiteral("php"), ("#!/bin/sh\n[ -e '" + slow.toUtf8() + "' ] && { rm '" + slow.toUtf8() +
                                "'; exec sleep 30; }\necho 'Parse error: drugi in x on line 2'\nexit 255\n"));
    // Owner execute permission lets the script run through its #! line.
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    PhpSaveCheck check(fake);
    QSignalSpy started(&check, &PhpSaveCheck::checkStarted);
    QSignalSpy checked(&check, &PhpSaveCheck::checked);
    const QString page = dir.write(QStringLiteral("a.php"), "x");
    check.check(page);
    EXPECT_TRUE(check.isRunning(page));
    // The first run is inside its sleep once the marker file is gone.
    for (int i = 0; i < 200 && QFile::exists(slow); ++i)
        QTest::qWait(25);
    // Up to 200 waits of 25 ms; with the marker gone the first run is sleeping, so the next check
    // surely overlaps it.
    ASSERT_FALSE(QFile::exists(slow));
    check.check(page);
    ASSERT_TRUE(checked.wait(20000));
    // Lets a late answer of the stopped run arrive, so a count of one shows it was dropped, not
    // merely delayed.
    QCoreApplication::processEvents();
    // Both saves started a process, yet only the second reports.
    EXPECT_EQ(started.size(), 2);
    ASSERT_EQ(checked.size(), 1);
    EXPECT_EQ(checked[0][1].value<PhpLintResult>().phpMessage, QStringLiteral("drugi"));
    EXPECT_FALSE(check.isRunning(page));
}

// No PHP: one note, and no check after it.
TEST(PhpSaveCheck, MissingPhpGivesOneNoteThenStaysOff) {
    test::TempDir dir;
    // A path inside a directory that does not exist, so PHP can never start.
    PhpSaveCheck check(dir.file(QStringLiteral("brak/php")));
    QSignalSpy unavailable(&check, &PhpSaveCheck::phpUnavailable);
    QSignalSpy checked(&check, &PhpSaveCheck::checked);
    const QString page = dir.write(QStringLiteral("a.php"), "x");
    check.check(page);
    // The note may already have come during check(), so it is waited for only if not yet seen.
    if (unavailable.isEmpty()) {
        ASSERT_TRUE(unavailable.wait(5000));
    }
    EXPECT_TRUE(check.isOff());
    // Once off, a check starts nothing: neither a second note nor an answer follows.
    check.check(page);
    QCoreApplication::processEvents();
    EXPECT_EQ(unavailable.size(), 1);
    EXPECT_TRUE(checked.isEmpty());
    EXPECT_TRUE(unavailable[0][0].toString().contains(QStringLiteral("Nie można uruchomić PHP")));
}

} // namespace
} // namespace wertan
