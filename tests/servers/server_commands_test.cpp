/*
 * Checks the functions that turn server settings into commands, menu choices and checks: the fixed
 * Apache and MySQL commands built from a folder, typed parameters split into arguments, the menu
 * pairs shown for each type, Apache's offer read from its configuration folder, and the checks
 * that find a program folder or a custom program. Each test gives literal settings, or files
 * written to a TempDir, and compares the result with exact strings, including the Polish messages
 * that name what is missing.
 */
#include "servers/server_commands.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace wertan;
using wertan::test::TempDir;

TEST(ServerCommands, KnownServersRunTheirProgramsInTheFolder) {
    HttpServerSettings http;
    http.apacheFolder = "/usr/sbin";
    DataServerSettings data;
    data.mysqlFolder = "/usr/bin/"; // a trailing separator gives a doubled one, which is kept
    // Each built command is paired with the one expected; Apache's folder has no trailing
    // separator, so "/usr/sbin" and "apachectl" join with one slash.
    const struct {
        ServerCommand command;
        ServerCommand expected;
    } cases[] = {
        {apacheStartCommand(http),
         {QStringLiteral("/usr/sbin/apachectl"), {QStringLiteral("-k"), QStringLiteral("start")}}},
        {apacheStopCommand(http),
         {QStringLiteral("/usr/sbin/apachectl"), {QStringLiteral("-k"), QStringLiteral("stop")}}},
        {mysqlStartCommand(data), {QStringLiteral("/usr/bin//mysqld_safe"), {}}},
        // mysqladmin without an extension, with its three arguments.
        {mysqlStopCommand(data),
         {QStringLiteral("/usr/bin//mysqladmin"),
          {QStringLiteral("-u"), QStringLiteral("root"), QStringLiteral("shutdown")}}},
    };
    // Program and arguments are compared separately, and the expected program is printed so a
    // failing argument list shows which command it came from.
    for (const auto& c : cases) {
        EXPECT_EQ(c.command.program, c.expected.program);
        EXPECT_EQ(c.command.arguments, c.expected.arguments) << c.expected.program.toStdString();
    }
}

// Parameters are split into arguments, never given to a shell: quotes group, nothing else is special.
TEST(ServerCommands, ParametersAreSplitWithoutAShell) {
    // Only spaces and double quotes shape the result. Runs of spaces are skipped, empty text gives
    // an empty list, and shell characters stay inside plain words. Three quotes on each side of hi
    // leave one literal quote on each side.
    const struct {
        const char* text;
        QStringList arguments;
    } cases[] = {
        {"", {}},
        {"  -k   start ", {QStringLiteral("-k"), QStringLiteral("start")}},
        {"-f \"/etc/my server/httpd.conf\"",
         {QStringLiteral("-f"), QStringLiteral("/etc/my server/httpd.conf")}},
        {"a;rm -rf ~ $(id) `x` | y > z",
         {QStringLiteral("a;rm"), QStringLiteral("-rf"), QStringLiteral("~"), QStringLiteral("$(id)"),
          QStringLiteral("`x`"), QStringLiteral("|"), QStringLiteral("y"), QStringLiteral(">"),
          QStringLiteral("z")}},
        {"say \"\"\"hi\"\"\"", {QStringLiteral("say"), QStringLiteral("\"hi\"")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitParameters(QString::fromUtf8(c.text)), c.arguments) << c.text;

    // The program path is taken whole, with its space, and only the parameters are split. The stop
    // command's empty parameters give no arguments.
    CustomServerPrograms custom{"/opt/my srv/start", "--port 81 \"x y\"", "/opt/stop", ""};
    const ServerCommand start = customStartCommand(custom);
    EXPECT_EQ(start.program, QStringLiteral("/opt/my srv/start"));
    EXPECT_EQ(start.arguments,
              (QStringList{QStringLiteral("--port"), QStringLiteral("81"), QStringLiteral("x y")}));
    EXPECT_TRUE(customStopCommand(custom).arguments.isEmpty());
}

// Of each server's pairs only the one of its type shows; the tool bar fits Apache or the built-in
// server with mySQL.
TEST(ServerCommands, MenuShowsThePairsOfTheTypes) {
    // The first three flags follow the HTTP type (Apache, custom, built-in PHP) and the next two
    // follow the data type (MySQL, custom). The last flag is set only when MySQL is paired with
    // Apache or the built-in server.
    const struct {
        HttpServerType http;
        DataServerType data;
        ServerMenuState expected;
    } cases[] = {
        {HttpServerType::Apache, DataServerType::MySql, {true, false, false, true, false, true}},
        {HttpServerType::Custom, DataServerType::MySql, {false, true, false, true, false, false}},
        {HttpServerType::BuiltInPhp, DataServerType::MySql, {false, false, true, true, false, true}},
        {HttpServerType::Apache, DataServerType::Custom, {true, false, false, false, true, false}},
        {HttpServerType::BuiltInPhp, DataServerType::Custom, {false, false, true, false, true, false}},
    };
    // The two types are printed as numbers so a failing case can be told apart.
    for (const auto& c : cases) {
        HttpServerSettings http;
        http.type = c.http;
        DataServerSettings data;
        data.type = c.data;
        EXPECT_EQ(serverMenuState(http, data), c.expected) << int(c.http) << " " << int(c.data);
    }
}

// Choosing Apache: the address and folder a Debian Apache serves, from its configuration folder.
TEST(ServerCommands, ApacheOfferFollowsItsConfiguration) {
    TempDir dir;
    const QString etc = dir.file(QStringLiteral("apache2"));
    // The DocumentRoot is written in quotes and is expected back without them. The test URL is
    // plain localhost, since the virtual host is on port 80.
    dir.write(QStringLiteral("apache2/sites-enabled/000-default.conf"),
              "<VirtualHost *:80>\n\tServerAdmin webmaster@localhost\n\tDocumentRoot "
              "\"/srv/www\"\n</VirtualHost>\n");
    EXPECT_EQ(apacheOffer(etc, dir.file(QStringLiteral("home")), QStringLiteral("ola")).testUrl,
              QStringLiteral("http://localhost/"));
    EXPECT_EQ(apacheOffer(etc, dir.file(QStringLiteral("home")), QStringLiteral("ola")).documentRoot,
              QStringLiteral("/srv/www"));
    // With userdir enabled and a ~/public_html, the user's own folder.
    dir.write(QStringLiteral("apache2/mods-enabled/userdir.load"), "LoadModule userdir_module x\n");
    dir.write(QStringLiteral("home/public_html/index.php"), "");
    // The third argument, the user name, goes into the ~ola path of the URL, and the home folder
    // given gives the document root.
    const ApacheOffer offer = apacheOffer(etc, dir.file(QStringLiteral("home")), QStringLiteral("ola"));
    EXPECT_EQ(offer.testUrl, QStringLiteral("http://localhost/~ola/"));
    EXPECT_EQ(offer.documentRoot, dir.file(QStringLiteral("home/public_html")));
    // No configuration: Debian's default.
    EXPECT_EQ(apacheOffer(dir.file(QStringLiteral("none")), dir.file(QStringLiteral("nohome")),
                          QStringLiteral("ola"))
                  .documentRoot,
              QStringLiteral("/var/www/html"));
}

TEST(ServerCommands, ProgramFolderFromWhatWasTyped) {
    TempDir dir;
    const QString program = dir.write(QStringLiteral("sbin/apachectl"), "#!/bin/sh\n");
    // Read and execute rights for the owner alone are enough for the file to count as the program.
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    dir.write(QStringLiteral("other/readme"), "");
    QString error;
    EXPECT_EQ(serverProgramFolder(dir.file(QStringLiteral("sbin")), {QStringLiteral("apachectl")}, &error),
              dir.file(QStringLiteral("sbin")));
    // The program's own path is accepted as well, and its folder is returned.
    EXPECT_EQ(serverProgramFolder(program, {QStringLiteral("apachectl")}, &error),
              dir.file(QStringLiteral("sbin")));
    // A folder that exists but lacks the program gives an empty result and an error that names
    // both the folder and the program.
    EXPECT_TRUE(serverProgramFolder(dir.file(QStringLiteral("other")), {QStringLiteral("apachectl")}, &error)
                    .isEmpty());
    EXPECT_EQ(error, QStringLiteral(
                         "W katalogu %1 nie ma programu apachectl. Podaj katalog, w którym leży apachectl.")
                         .arg(dir.file(QStringLiteral("other"))));
    EXPECT_TRUE(serverProgramFolder(dir.file(QStringLiteral("brak")), {QStringLiteral("apachectl")}, &error)
                    .isEmpty());
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("Katalog %1 nie istnieje.").arg(dir.file(QStringLiteral("brak")))));
    // Empty input also gives an empty result; the error is not checked here.
    EXPECT_TRUE(serverProgramFolder(QString(), {QStringLiteral("apachectl")}, &error).isEmpty());
}

// A custom server's programs: a path to a program that runs, or a name on the PATH; anything else
// is refused with what is missing.
TEST(ServerCommands, CustomProgramsMustRun) {
    TempDir dir;
    const QString program = dir.write(QStringLiteral("bin/start"), "#!/bin/sh\n");
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString plain = dir.write(QStringLiteral("bin/plain"), "text");
    // The start flag picks the word used in the message: startowy for the start program, kończący
    // for the stop program.
    struct Case {
        QString typed;
        bool start;
        QString error; // empty: accepted
    };
    // A bare "/" counts as no program given, like text of spaces only. A plain name is looked up
    // on PATH, and a file without execute rights is refused.
    const Case cases[] = {
        {program, true, {}},
        {QStringLiteral("sh"), false, {}},
        {QStringLiteral("/"), true, QStringLiteral("nie podano programu startowego.")},
        {QStringLiteral("  "), false, QStringLiteral("nie podano programu kończącego.")},
        {dir.file(QStringLiteral("bin/brak")), true,
         QStringLiteral("program startowy %1 nie istnieje.").arg(dir.file(QStringLiteral("bin/brak")))},
        {dir.file(QStringLiteral("bin")), false,
         QStringLiteral("%1 to katalog, a nie program kończący.").arg(dir.file(QStringLiteral("bin")))},
        {plain, true, QStringLiteral("plik %1 (program startowy) nie ma prawa wykonywania.").arg(plain)},
        {QStringLiteral("nie-ma-takiego-programu"), true,
         QStringLiteral("programu startowego \u201Enie-ma-takiego-programu\u201D nie ma w żadnym katalogu ze "
                        "zmiennej PATH.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QString error;
        const QString found = customServerProgram(c.typed, c.start, &error);
        // A program is found exactly when no error is expected, and the error must match exactly,
        // staying empty on success.
        EXPECT_EQ(found.isEmpty(), !c.error.isEmpty());
        EXPECT_EQ(error, c.error);
    }
    HttpServerSettings http;
    http.type = HttpServerType::Custom;
    http.custom.startProgram = program.toStdString();
    DataServerSettings data;
    data.type = DataServerType::Custom;
    // The data server copies the HTTP programs, whose stop program is empty, and then gets a stop
    // program of its own. Only the HTTP server is left incomplete.
    data.custom = http.custom;
    data.custom.stopProgram = program.toStdString();
    QString error;
    EXPECT_FALSE(checkServerFolders(&http, &data, &error));
    // The message is prefixed with which server failed, so the HTTP check's error is the one
    // reported.
    EXPECT_EQ(error, QStringLiteral("Serwer HTTP (inny): nie podano programu kończącego."));
    http.custom.stopProgram = "sh";
    // A name found on PATH is enough to complete the HTTP server, so both servers pass.
    EXPECT_TRUE(checkServerFolders(&http, &data, &error)) << error.toStdString();
}
