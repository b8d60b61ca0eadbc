#pragma once
// The programs that start and stop the local servers, and which of the "Serwery" menu's commands
// fit the servers' types. Programs are started without a shell: the parameters are split into
// arguments here and never interpreted.
#include "servers/server_settings.h"

#include <QString>
#include <QStringList>

namespace wertan {

struct ServerCommand {
    QString program;
    QStringList arguments;
    bool operator==(const ServerCommand&) const = default;
};

// Apache: the folder's apachectl with "-k start" and "-k stop"; with a configuration file of the
// program's own, "-f <file>" before them.
ServerCommand apacheStartCommand(const HttpServerSettings& settings, const QString& configFile = {});
ServerCommand apacheStopCommand(const HttpServerSettings& settings, const QString& configFile = {});

// Apache as the program runs it for a test address on a port other than 80 (the system's
// configuration listens on 80, which a normal user cannot take): a small configuration of the
// program's own that listens at the test address's host and port and serves the document root,
// with the system's modules, PHP's among them when installed.
struct ApacheSite {
    QString host;
    int port = 80;
    QString documentRoot;
    QString folder; // the configuration, its logs and run files
    QString modulesFolder = QStringLiteral("/usr/lib/apache2/modules");
    bool asRoot = false; // the workers then run as www-data
};
// Whether Apache for a test address on this port runs with the program's own configuration.
inline bool apacheUsesOwnConfiguration(int port) {
    return port != 80;
}
QString apacheConfigurationFile(const QString& folder);
QString apacheConfiguration(const ApacheSite& site);
// Writes the configuration and makes its folders; false with a Polish reason.
bool writeApacheConfiguration(const ApacheSite& site, QString* error);
// mySQL: the folder's mysqld_safe, and its mysqladmin with "-u root shutdown".
ServerCommand mysqlStartCommand(const DataServerSettings& settings);
ServerCommand mysqlStopCommand(const DataServerSettings& settings);
// A custom server: the program with its parameters split into arguments.
ServerCommand customStartCommand(const CustomServerPrograms& programs);
ServerCommand customStopCommand(const CustomServerPrograms& programs);

// Splits a parameter text into arguments: spaces separate them, double quotes group words, three
// double quotes in a row stand for one quote character. Nothing else is special.
QStringList splitParameters(const QString& parameters);

// The folder followed by a separator and the program's name; a doubled separator is kept.
QString programInFolder(const std::string& folder, const char* name);

// The folder that holds a control program, from what the user typed: the folder itself, or the
// path of the program in it. Empty, with a Polish reason, when the program is not there.
QString serverProgramFolder(const QString& typed, const QStringList& programs, QString* error);
// The program a custom server runs, from what the user typed: a path to it, or a name found on the
// PATH. Empty, with a Polish reason naming what is missing, when it cannot be run.
QString customServerProgram(const QString& typed, bool start, QString* error);
// Checks the programs of the server of each current type (Apache's apachectl; mysqld_safe and
// mysqladmin, a folder holding them or the path of one of them; a custom server's start and stop
// programs) and puts the folder in place of a path to the program. False with a Polish reason.
bool checkServerFolders(HttpServerSettings* http, DataServerSettings* data, QString* error);

// What a Debian Apache serves: the document root of its enabled sites (/var/www/html by default)
// and, when its userdir module is enabled, the user's ~/public_html at http://localhost/~user/.
struct ApacheOffer {
    QString testUrl;      // "http://localhost/" or "http://localhost/~user/"
    QString documentRoot; // the folder served at that address
};
ApacheOffer apacheOffer(const QString& configFolder, const QString& home, const QString& userName);

// Which commands of the "Serwery" menu and the tool window are shown.
struct ServerMenuState {
    bool apachePair = false;     // "Uruchom Apache Server", "Zakończ Apache Server"
    bool customHttpPair = false; // "Uruchom HTTP Serwer", "Zakończ HTTP serwer"
    bool phpServerPair = false;  // the built-in PHP server's pair
    bool mysqlPair = false;      // "Uruchom mySQL Server", "Zakończ mySQL Server"
    bool customDataPair = false; // "Uruchom serwer danych", "Zakończ serwer danych"
    bool toolBarEnabled = false; // "Pasek narzędzi": its window carries the Apache (or PHP) and mySQL buttons
    bool operator==(const ServerMenuState&) const = default;
};
ServerMenuState serverMenuState(const HttpServerSettings& http, const DataServerSettings& data);

} // namespace wertan
