#pragma once
// The page the preview shows in place of the browser's own (English) error page when the local
// server does not answer or answers with an error: which server, at which address, its state, and
// what to do, in Polish.
#include "servers/server_outcome.h"

#include <QString>

namespace wertan {

struct PreviewFailure {
    QString address;      // the address the preview tried
    QString browserError; // the browser's reason, as it gives it ("net::ERR_CONNECTION_REFUSED")
    int httpStatus = 0;   // the server's status, when it answered with an error and no page
    QString serverName;   // "Apache", "Serwer PHP", ...
    ServerState state = ServerState::Stopped;
    QString stateLine;    // "Apache: zatrzymany (localhost:80)"
    QString lastMessage;  // the server's last failure, when there is one
    QString startCommand; // the menu item that starts it ("Serwery > Uruchom Apache Server")
};

// True when the address is served by the local server of the test address (same port, and the same
// host or both names of this machine).
bool isLocalServerAddress(const QString& address, const QString& testUrl);

// A whole HTML page, every given text escaped.
QString previewErrorPage(const PreviewFailure& failure);
// The browser's reason in Polish ("pod tym adresem nic nie nasłuchuje (połączenie odrzucone)").
QString polishBrowserError(const QString& browserError, int httpStatus);

} // namespace wertan
