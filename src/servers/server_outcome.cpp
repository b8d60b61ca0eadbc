/*
 * Turns a control program's output into a failure kind and builds the Polish message shown to the
 * user. diagnoseServerOutput matches the lines against failure patterns in a fixed priority order
 * and otherwise keeps the last non-blank line. serverFailureMessage picks the sentence for that
 * kind, fills it from the details, and appends the quoted line. serverStateName gives the text
 * shown for each server state.
 */
#include "servers/server_outcome.h"

#include "text/error_text.h"

#include <QDir>
#include <QRegularExpression>
#include <cerrno>

namespace wertan {

QString serverStateName(ServerState state) {
    switch (state) {
    case ServerState::Stopped:
        return QStringLiteral("zatrzymany");
    case ServerState::Starting:
        return QStringLiteral("uruchamianie...");
    case ServerState::Running:
        return QStringLiteral("działa");
    case ServerState::Stopping:
        return QStringLiteral("zatrzymywanie...");
    case ServerState::Failed:
        return QStringLiteral("błąd");
    case ServerState::Foreign:
        return QStringLiteral("port zajęty przez inny program");
    }
    // Reached only for a value outside the enumerators, since the switch names each one.
    return QString();
}

ServerDiagnosis diagnoseServerOutput(const QStringList& lines) {
    struct Shape {
        ServerFailure failure;
        const char* pattern;
    };
    // Checked in this order: a refused bind names "could not bind" too.
    static const Shape shapes[] = {
        {ServerFailure::NoPermission,
         "permission denied.*(bind|make_sock|listen)|(bind|listen).*permission denied"},
        {ServerFailure::PortTaken,
         "address already in use|could not bind|bind on tcp/ip port|another mysqld server running on port"},
        {ServerFailure::AlreadyRunning, "already running|process already exists"},
        {ServerFailure::NotRunning, "not running|can't connect to|no such process"},
    };
    // Each pattern is tried against every line before the next pattern, so priority follows the
    // pattern and not the line's position: a permission line late in the output beats a port line
    // earlier. The expressions are built anew on each call.
    for (const Shape& shape : shapes) {
        const QRegularExpression re(QString::fromLatin1(shape.pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        for (const QString& line : lines)
            if (re.match(line).hasMatch()) return {shape.failure, line.trimmed()};
    }
    // No known shape matched: the last non-blank line, trimmed, is quoted with failure None. For
    // example, output ending in an empty line quotes the line before it.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (!it->trimmed().isEmpty()) return {ServerFailure::None, it->trimmed()};
    // Empty or all-blank output gives None with no line, so the message carries no quote.
    return {};
}

QString serverFailureMessage(const ServerDiagnosis& d, const ServerFailureDetails& x) {
    // Native separators make the quoted path read as the platform writes it.
    const QString program = QDir::toNativeSeparators(x.program);
    QString text;
    switch (d.failure) {
    case ServerFailure::PortTaken:
        text = QStringLiteral(
                   "Nie udało się uruchomić serwera %1: port (%2) jest już zajęty przez inny program. "
                   "Zamknij tamten serwer albo ustaw temu inny port.")
                   .arg(x.server, x.address);
        break;
    case ServerFailure::NoPermission:
        text =
            QStringLiteral("Nie udało się uruchomić serwera %1: zwykły użytkownik nie może otwierać portów "
                           "poniżej 1024 (na przykład 80). Uruchom serwer jako administrator (np. "
                           "\"sudo systemctl start\") albo ustaw w jego konfiguracji port 1024 lub wyższy.")
                .arg(x.server);
        break;
    case ServerFailure::AlreadyRunning:
        text = QStringLiteral("Serwer %1 już działa, więc nie został uruchomiony drugi raz.").arg(x.server);
        break;
    case ServerFailure::NotRunning:
        text = QStringLiteral("Serwer %1 nie działał, więc nie było czego zatrzymać.").arg(x.server);
        break;
    case ServerFailure::MissingProgram:
        // The verb follows stopping, and the reason goes through polishErrorReason before it is
        // quoted next to the program path.
        text =
            QStringLiteral("Nie można %1 serwera %2: nie da się uruchomić programu %3 (%4). Sprawdź ścieżkę "
                           "w oknie \"Konfiguracja serwerów HTTP i danych\" (Serwery > Opcje...).")
                .arg(x.stopping ? QStringLiteral("zatrzymać") : QStringLiteral("uruchomić"), x.server,
                     program, polishErrorReason(x.reason, ENOENT));
        break;
    case ServerFailure::NoAnswer:
        // Server and address fill %1 and %2 in one pass, and the deadline then fills the remaining
        // %3.
        text = x.stopping ? QStringLiteral("Serwer %1 nadal odpowiada (%2) %3 s po poleceniu zatrzymania.")
                                .arg(x.server, x.address)
                                .arg(x.seconds)
                          : QStringLiteral("Serwer %1 nie odpowiada (%2) %3 s po uruchomieniu.")
                                .arg(x.server, x.address)
                                .arg(x.seconds);
        break;
    case ServerFailure::ExitCode:
    // An unrecognised output (None) is reported by its exit code, the same as ExitCode.
    case ServerFailure::None:
        text = QStringLiteral("Nie udało się %1 serwera %2: program %3 zakończył pracę z kodem błędu %4.")
                   .arg(x.stopping ? QStringLiteral("zatrzymać") : QStringLiteral("uruchomić"), x.server,
                        program)
                   .arg(x.exitCode);
        break;
    }
    // Nothing is appended when the diagnosis has no line, for example after empty output.
    if (!d.line.isEmpty()) text += QStringLiteral("\nSerwer napisał: \u201E%1\u201D").arg(d.line);
    return text;
}

} // namespace wertan
