/*
 * Builds what a debug run is started with: the -d options that switch Xdebug off for ordinary PHP
 * runs and on for the debug server, the trigger cookie and query item that make a request start a
 * session, and the Polish texts for runs that cannot start or end early. XdebugCheck runs the PHP
 * program with Xdebug off and `-m`, scans the output with phpModulesListXdebug(), and reports
 * through finished() either that outcome or the program's failure to start.
 */
#include "debugger/debug_launch.h"

#include "platform/process_end.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>
#include <utility>

namespace wertan {

QString xdebugOffSetting() {
    return QStringLiteral("xdebug.mode=off");
}

// Xdebug starts a session only for requests carrying the trigger and connects back over loopback;
// with clientPort 9003 the last entry is "xdebug.client_port=9003".
QStringList xdebugDebugSettings(quint16 clientPort) {
    return {QStringLiteral("xdebug.mode=debug"), QStringLiteral("xdebug.start_with_request=trigger"),
            QStringLiteral("xdebug.client_host=127.0.0.1"),
            QStringLiteral("xdebug.client_port=%1").arg(clientPort)};
}

QStringList phpSettingOptions(const QStringList& settings) {
    QStringList options;
    for (const QString& s : settings)
        options << QStringLiteral("-d") + s;
    return options;
}

BuiltInServerConfig debugServerConfig(const BuiltInServerConfig& preview, quint16 clientPort) {
    BuiltInServerConfig config = preview;
    // Replaces rather than extends the preview's phpSettings, so the debug server runs with the
    // Xdebug settings alone.
    config.phpSettings = xdebugDebugSettings(clientPort);
    return config;
}

QString debugTriggerName() {
    return QStringLiteral("XDEBUG_TRIGGER");
}

QString debugTriggerValue() {
    return QStringLiteral("wertan");
}

QByteArray debugTriggerCookieHeader() {
    // Gives "XDEBUG_TRIGGER=wertan" for a Cookie header; Latin-1 suffices because both parts are
    // ASCII.
    return (debugTriggerName() + QLatin1Char('=') + debugTriggerValue()).toLatin1();
}

QUrl withDebugTrigger(const QUrl& address) {
    QUrl url = address;
    QUrlQuery query(url);
    // Removing every item of that name first keeps the trigger in the query exactly once, even
    // when the address already carried it with another value.
    query.removeAllQueryItems(debugTriggerName());
    query.addQueryItem(debugTriggerName(), debugTriggerValue());
    url.setQuery(query);
    return url;
}

bool phpModulesListXdebug(const QByteArray& output) {
    // Anchored to whole lines and case-insensitive, so a line holding just "Xdebug" (spaces
    // allowed around it) matches under either module heading, while a longer name that merely
    // contains it does not.
    static const QRegularExpression line(QStringLiteral("^\\s*xdebug\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::MultilineOption);
    return line.match(QString::fromLocal8Bit(output)).hasMatch();
}

QString xdebugMissingMessage(const QString& phpProgram) {
    return QStringLiteral(
               "Nie można debugować: PHP (%1) nie ma rozszerzenia Xdebug. Zainstaluj je poleceniem\n"
               "    sudo apt install php-xdebug\n"
               "i uruchom debugowanie ponownie; żadnego pliku konfiguracji PHP nie trzeba zmieniać.")
        .arg(phpProgram);
}

QString debugPortTakenMessage(quint16 port, const QString& reason) {
    return QStringLiteral(
               "Nie można debugować: port %1 na 127.0.0.1, na którym debuger czeka na Xdebug, jest "
               "zajęty przez inny program (%2). Zamknij ten program albo uruchom debugowanie ponownie "
               "(zostanie wybrany wolny port).")
        .arg(port)
        .arg(reason);
}

QString pageEndedWithoutBreakMessage(const QString& page) {
    return QStringLiteral("Strona %1 zakończyła się, nie dochodząc do żadnego punktu przerwania. Ustaw punkt "
                          "przerwania (F9) w wierszu, który strona wykonuje, i uruchom debugowanie ponownie.")
        .arg(page);
}

QString debugConnectionLostMessage(const QString& reason) {
    return QStringLiteral("Połączenie z Xdebug zostało zerwane (%1). Debugowanie zakończono; program działa "
                          "dalej.")
        .arg(reason);
}

QString externalServerDebugNote(quint16 clientPort) {
    return QStringLiteral("Aby debugować strony serwera innego niż wbudowany (np. Apache), PHP tego serwera "
                          "musi mieć Xdebug (pakiet php-xdebug) z ustawieniami:\n"
                          "    xdebug.mode=debug\n"
                          "    xdebug.start_with_request=trigger\n"
                          "    xdebug.client_host=127.0.0.1\n"
                          "    xdebug.client_port=%1\n"
                          "a przeglądarka wysyła ciasteczko %2=%3 (wbudowana przeglądarka robi to sama).")
        .arg(clientPort)
        .arg(debugTriggerName(), debugTriggerValue());
}

QString debugRunReadyNote(const QString& pageName, HttpServerType chosenServer, quint16 clientPort) {
    QString note =
        QStringLiteral("Debugowanie strony %1: strona zatrzyma się w pierwszym punkcie przerwania.")
            .arg(pageName);
    // Every choice other than the built-in server gets the explanation appended, since the debug
    // run always uses its own built-in server.
    if (chosenServer != HttpServerType::BuiltInPhp)
        note += QStringLiteral("\n\nStrona działa pod debugerem na wbudowanym serwerze PHP, a nie na "
                               "wybranym serwerze WWW. ") +
                externalServerDebugNote(clientPort);
    return note;
}

XdebugCheck::XdebugCheck(QObject* parent) : QObject(parent) {}

XdebugCheck::~XdebugCheck() {
    killProcessNow(std::exchange(process_, nullptr));
}

void XdebugCheck::start(const QString& phpProgram) {
    // A second start() while a check runs is ignored; the running check's finished() answers it.
    if (process_) return;
    process_ = new QProcess(this);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    connect(process_, &QProcess::finished, this, [this, phpProgram](int code, QProcess::ExitStatus status) {
        // process_ is cleared before emitting, so isRunning() is false in the receivers;
        // deleteLater() only schedules deletion, so readAll() below still reads from the process.
        QProcess* p = std::exchange(process_, nullptr);
        p->deleteLater();
        const QByteArray out = p->readAll();
        // A crash or a non-zero exit code is reported as a failure to check, with the program's
        // output appended, rather than as Xdebug missing.
        if (status != QProcess::NormalExit || code != 0) {
            emit finished(false,
                          QStringLiteral("Nie można sprawdzić, czy PHP (%1) ma Xdebug: program zakończył "
                                         "się kodem %2.\n%3")
                              .arg(phpProgram)
                              .arg(code)
                              .arg(QString::fromLocal8Bit(out).trimmed()));
            return;
        }
        const bool installed = phpModulesListXdebug(out);
        emit finished(installed, installed ? QString() : xdebugMissingMessage(phpProgram));
    });
    connect(
        process_, &QProcess::errorOccurred, this,
        [this, phpProgram](QProcess::ProcessError error) {
            // Only a failed start is handled here; other errors, such as a crash, are reported
            // through the finished handler. The process_ test ignores the signal once the process
            // has been given up.
            if (error != QProcess::FailedToStart || !process_) return;
            QProcess* p = std::exchange(process_, nullptr);
            p->deleteLater();
            emit finished(false, QStringLiteral("Nie można debugować: nie udało się uruchomić PHP (%1): %2. "
                                                "Zainstaluj PHP (pakiet php-cli) i Xdebug (sudo apt install "
                                                "php-xdebug).")
                                     .arg(phpProgram, p->errorString()));
        },
        Qt::QueuedConnection); // reported from the event loop, never inside start()
    // The check itself runs with Xdebug off like every non-debug run; the arguments come out as
    // "-dxdebug.mode=off" and "-m".
    process_->start(phpProgram, phpSettingOptions({xdebugOffSetting()}) << QStringLiteral("-m"));
}

} // namespace wertan
