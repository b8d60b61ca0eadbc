/*
 * Tests four things: how the control programs' printed lines are sorted into failure kinds, how
 * each failure becomes a Polish message, the HTML page shown when a preview fails, and the check
 * of whether an address belongs to the local server. diagnoseServerOutput turns a list of output
 * lines into a ServerDiagnosis, a failure kind plus the line that explains it.
 * serverFailureMessage takes such a diagnosis together with ServerFailureDetails. previewErrorPage
 * reads a PreviewFailure, and isLocalServerAddress compares an address with the test URL. The
 * tests share no state.
 */
#include "servers/preview_error_page.h"
#include "servers/server_outcome.h"

#include <gtest/gtest.h>

using namespace wertan;

// The lines the real control programs print for each shape (Apache's apachectl, MariaDB's
// mysqld_safe and mysqladmin), and what they mean.
TEST(ServerOutcome, DiagnosesTheControlProgramsLines) {
    // Each case gives the lines as the program printed them, the failure expected, and the line
    // expected to be quoted. The quoted line is not always the last one: in the first case it is
    // the bind error, the third of four lines.
    struct Case {
        QStringList lines;
        ServerFailure failure;
        QString line;
    };
    // Both lines carry the same AH00072 prefix and differ only in the leading "(98)" or "(13)".
    // Since they must give different failures, the diagnosis has to read more than that prefix.
    const QString taken = QStringLiteral(
        "(98)Address already in use: AH00072: make_sock: could not bind to address 127.0.0.1:80");
    const QString denied =
        QStringLiteral("(13)Permission denied: AH00072: make_sock: could not bind to address [::]:80");
    // The last two cases cover output with no known failure. A trailing blank line is skipped, so
    // the last non-blank line is quoted. An empty list gives None and a null string.
    const Case cases[] = {
        {{QStringLiteral("Action '-k start' failed."),
          QStringLiteral("The Apache error log may have more information."), taken,
          QStringLiteral("no listening sockets available, shutting down")},
         ServerFailure::PortTaken,
         taken},
        {{denied, QStringLiteral("no listening sockets available, shutting down")},
         ServerFailure::NoPermission,
         denied},
        {{QStringLiteral("httpd (pid 4242) already running")},
         ServerFailure::AlreadyRunning,
         QStringLiteral("httpd (pid 4242) already running")},
        {{QStringLiteral("A mysqld process already exists")},
         ServerFailure::AlreadyRunning,
         QStringLiteral("A mysqld process already exists")},
        {{QStringLiteral("httpd (no pid file) not running")},
         ServerFailure::NotRunning,
         QStringLiteral("httpd (no pid file) not running")},
        {{QStringLiteral("mysqladmin: connect to server at 'localhost' failed"),
          QStringLiteral(
              "error: 'Can't connect to local server through socket '/run/mysqld/mysqld.sock' (2)'")},
         ServerFailure::NotRunning,
         QStringLiteral(
             "error: 'Can't connect to local server through socket '/run/mysqld/mysqld.sock' (2)'")},
        {{QStringLiteral(
             "[ERROR] Can't start server: Bind on TCP/IP port. Got error: 98: Address already in use")},
         ServerFailure::PortTaken,
         QStringLiteral(
             "[ERROR] Can't start server: Bind on TCP/IP port. Got error: 98: Address already in use")},
        // Nothing known: the last line said, without a failure.
        {{QStringLiteral("Starting mariadbd daemon"), QStringLiteral("mysqld from pid file /x.pid ended"),
          QStringLiteral("  ")},
         ServerFailure::None,
         QStringLiteral("mysqld from pid file /x.pid ended")},
        {{}, ServerFailure::None, QString()},
    };
    // Each case's input is joined with '|' into the failure text, so a failing case can be told
    // apart from the others.
    for (const Case& c : cases) {
        const ServerDiagnosis d = diagnoseServerOutput(c.lines);
        EXPECT_EQ(d.failure, c.failure) << c.lines.join('|').toStdString();
        EXPECT_EQ(d.line, c.line) << c.lines.join('|').toStdString();
    }
}

// Every failure is told in Polish and quotes the server's own line.
TEST(ServerOutcome, MessagesQuoteTheServersLine) {
    // One details value is shared by every case, and only stopping changes. This lets the NoAnswer
    // failure show both its start wording and its stop wording with the same address and timeout
    // (localhost:80, 30 s).
    ServerFailureDetails details;
    details.server = QStringLiteral("Apache");
    details.program = QStringLiteral("/usr/sbin/apachectl");
    details.address = QStringLiteral("localhost:80");
    details.exitCode = 1;
    details.seconds = 30;
    struct Case {
        ServerFailure failure;
        bool stopping;
        const char* words;
    };
    const Case cases[] = {
        {ServerFailure::PortTaken, false, "jest już zajęty przez inny program"},
        {ServerFailure::NoPermission, false, "poniżej 1024"},
        {ServerFailure::AlreadyRunning, false, "już działa"},
        {ServerFailure::NotRunning, true, "nie działał"},
        {ServerFailure::ExitCode, false, "z kodem błędu 1"},
        {ServerFailure::NoAnswer, false, "nie odpowiada (localhost:80) 30 s po uruchomieniu"},
        {ServerFailure::NoAnswer, true, "nadal odpowiada (localhost:80) 30 s po poleceniu zatrzymania"},
    };
    for (const Case& c : cases) {
        details.stopping = c.stopping;
        // The diagnosis is built in braces as {failure, line}. Every such message must end with
        // that line in the Polish quotation marks „…”.
        const QString text = serverFailureMessage({c.failure, QStringLiteral("linia serwera")}, details);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.words))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("Serwer napisał: \u201Elinia serwera\u201D")))
            << text.toStdString();
    }
    // The reason is set only for MissingProgram. With an empty diagnosis line, the message must
    // name the program and carry no "Serwer napisał" suffix.
    details.reason = QStringLiteral("execve: No such file or directory");
    const QString missing = serverFailureMessage({ServerFailure::MissingProgram, QString()}, details);
    EXPECT_TRUE(missing.contains(QStringLiteral("nie da się uruchomić programu /usr/sbin/apachectl")))
        << missing.toStdString();
    EXPECT_FALSE(missing.contains(QStringLiteral("Serwer napisał")));
}

TEST(PreviewErrorPage, SaysWhichServerWhereAndWhatToDo) {
    PreviewFailure f;
    // The address holds '&', '<' and '>', so the page must escape it, as the expected "&amp;",
    // "&lt;" and "&gt;" show. The '>' in startCommand becomes "&gt;" the same way.
    f.address = QStringLiteral("http://localhost/index.php?a=1&b=<2>");
    f.browserError = QStringLiteral("net::ERR_CONNECTION_REFUSED");
    f.serverName = QStringLiteral("Apache");
    f.state = ServerState::Stopped;
    f.stateLine = QStringLiteral("Apache: zatrzymany (localhost:80)");
    f.startCommand = QStringLiteral("Serwery > Uruchom Apache Server");
    f.lastMessage =
        QStringLiteral("Nie udało się uruchomić serwera Apache: port (localhost:80) jest już zajęty.");
    const QString page = previewErrorPage(f);
    for (const char* part :
         {"<html lang=\"pl\">", "Lokalny serwer <b>Apache</b>",
          "<code>http://localhost/index.php?a=1&amp;b=&lt;2&gt;</code>",
          "pod tym adresem nic nie nasłuchuje (połączenie odrzucone)", "Apache: zatrzymany (localhost:80)",
          "Serwery &gt; Uruchom Apache Server", "port (localhost:80) jest już zajęty"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(part))) << part;
    // With the same refused connection but a running server, the page must say the server runs at
    // another address.
    f.state = ServerState::Running;
    EXPECT_TRUE(previewErrorPage(f).contains(QStringLiteral("Serwer działa, ale nie pod tym adresem")));
    // An empty browser error with HTTP status 500 becomes a Polish sentence naming the status. An
    // unknown net:: code with status 0 comes back unchanged.
    EXPECT_EQ(polishBrowserError(QString(), 500),
              QStringLiteral("serwer odpowiedział błędem HTTP 500 bez treści strony"));
    EXPECT_EQ(polishBrowserError(QStringLiteral("net::ERR_SOMETHING_NEW"), 0),
              QStringLiteral("net::ERR_SOMETHING_NEW"));
}

TEST(PreviewErrorPage, OnlyTheLocalServersAddresses) {
    struct Case {
        const char* address;
        const char* testUrl;
        bool local;
    };
    const Case cases[] = {
        {"http://localhost:8000/a.php", "http://localhost:8000/index.php3", true},
        {"http://127.0.0.1:8000/a.php", "http://localhost:8000/index.php3", true},
        {"http://localhost/a.php", "http://localhost:80/", true},
        {"http://localhost:8001/a.php", "http://localhost:8000/", false},
        {"http://example.org:8000/", "http://localhost:8000/", false},
        {"https://localhost:8000/", "http://localhost:8000/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isLocalServerAddress(QString::fromLatin1(c.address), QString::fromLatin1(c.testUrl)),
                  c.local)
            << c.address;
}
