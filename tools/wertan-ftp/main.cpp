// wertan-ftp: drives the program's remote sessions (FTP, FTP over TLS, SFTP) from the command
// line, for scripts and benchmarks.
// One session: connect, the given commands in order, quit. The session's log lines go to
// standard error; listings, directories and sizes go to standard output.
#include "ftp/remote_protocol.h"
#include "options.h"
#include "session_run.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace wertan::ftptool {

// Flushing after every write keeps standard output and log lines in step when both reach the same
// terminal or pipe.
void writeOut(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void writeErr(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace wertan::ftptool

namespace {

using namespace wertan::ftptool;

// Printed by -h/--help; it also states the exit codes 0, 1 and 2, and main returns 2 on a bad
// command line.
const char* const kHelp =
    "Użycie: wertan-ftp --host H [--port P] --user U [--password W] [--active|--passive]\n"
    "                  [--protocol ftp|ftpes|ftps|sftp] [--key PLIK] [--accept-new] POLECENIE...\n"
    "\n"
    "Łączy się z serwerem FTP lub SFTP, wykonuje po kolei podane polecenia i kończy sesję.\n"
    "\n"
    "Opcje:\n"
    "  --host H            nazwa lub adres serwera\n"
    "  --port P            numer portu lub nazwa usługi (domyślnie 21, dla ftps 990, dla sftp 22;\n"
    "                      dla sftp tylko numer)\n"
    "  --user U            nazwa użytkownika\n"
    "  --password W        hasło, wysyłane tylko wtedy, gdy serwer o nie poprosi\n"
    "  --active            połączenia danych nawiązuje serwer (PORT); tak jest domyślnie\n"
    "  --passive           połączenia danych nawiązuje klient (EPSV, a gdy serwer go nie zna, PASV)\n"
    "  --protocol P        ftp (domyślnie, bez szyfrowania), ftpes (FTP z szyfrowaniem TLS po\n"
    "                      AUTH TLS) albo ftps (TLS od początku połączenia, port 990); połączenia\n"
    "                      danych są wtedy szyfrowane i wznawiają sesję TLS połączenia sterującego;\n"
    "                      sftp (SSH File Transfer Protocol, port 22)\n"
    "  --key PLIK          sftp: plik klucza prywatnego do logowania (o hasło klucza pyta na\n"
    "                      terminalu); bez niego próbowane są klucze agenta SSH (SSH_AUTH_SOCK),\n"
    "                      a potem hasło z opcji --password\n"
    "  --accept-new        ufa certyfikatowi lub kluczowi serwera widzianemu po raz pierwszy i\n"
    "                      zapamiętuje go; certyfikat lub klucz inny niż zapamiętany jest zawsze\n"
    "                      odrzucany\n"
    "  -h, --help          ten opis\n"
    "\n"
    "Polecenia:\n"
    "  ls [KATALOG]        wypisuje zawartość bieżącego albo podanego katalogu: nazwy, po jednej\n"
    "                      w wierszu, katalogi z \"/\" na końcu\n"
    "  pwd                 wypisuje bieżący katalog na serwerze\n"
    "  cd KATALOG          zmienia katalog na serwerze\n"
    "  mkdir NAZWA         zakłada katalog na serwerze\n"
    "  size NAZWA          wypisuje rozmiar pliku na serwerze w bajtach\n"
    "  get ZDALNY LOKALNY  pobiera plik; gdy LOKALNY jest katalogiem, plik trafia do niego\n"
    "                      pod nazwą z serwera (ostatnią częścią ścieżki)\n"
    "  put LOKALNY ZDALNY  wysyła plik na serwer\n"
    "  rm NAZWA            usuwa plik z serwera\n"
    "\n"
    "Przebieg sesji (polecenia, odpowiedzi serwera i komunikaty programu) trafia na standardowe\n"
    "wyjście błędów, a listingi, katalogi i rozmiary na standardowe wyjście. Argument polecenia ls\n"
    "jest brany, gdy następne słowo nie jest nazwą polecenia. Po pierwszym nieudanym poleceniu\n"
    "następne nie są wykonywane, a sesja jest kończona.\n"
    "\n"
    "Certyfikat, który nie przechodzi weryfikacji w systemowym magazynie certyfikatów i dla nazwy\n"
    "serwera, jest przyjmowany tylko z opcją --accept-new albo gdy jego odcisk SHA-256 jest już\n"
    "zapamiętany (plik wertan/znane-serwery w katalogu konfiguracji użytkownika). Klucz serwera SFTP\n"
    "jest sprawdzany w pliku ~/.ssh/known_hosts; nowy klucz przyjęty opcją --accept-new jest do\n"
    "niego dopisywany.\n"
    "\n"
    "Kod wyjścia: 0, gdy wszystkie żądania się powiodły; 1, gdy któreś zawiodło (także gdy serwer\n"
    "nie jest zaufany); 2 przy błędnym wywołaniu.\n";

// Fixed argument counts; -1 for any other word, ls included, since its one folder argument is
// optional and handled in parse.
int argumentCount(const std::string& command) {
    if (command == "pwd") return 0;
    if (command == "cd" || command == "mkdir" || command == "size" || command == "rm") return 1;
    if (command == "get" || command == "put") return 2;
    return -1;
}

// Decides whether the word after ls is its folder or the next command: `ls cd x` lists the current
// folder, then changes to x.
bool isCommand(const std::string& word) {
    return word == "ls" || argumentCount(word) >= 0;
}

// Reads the command line; on a mistake returns false with a message.
bool parse(const std::vector<std::string>& args, Options& options, std::string& error) {
    // Options come first, up to the first word not starting with --; from there every word is a
    // command or its argument, so a word like -x becomes an unknown command.
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        std::string arg = args[i];
        // Anything after help is not read, but an error earlier on the line still fails first.
        if (arg == "-h" || arg == "--help") {
            options.help = true;
            return true;
        }
        if (arg.rfind("--", 0) != 0) break;
        std::string value;
        bool hasValue = false;
        // Both --port=21 and --port 21 work; a value after = may be empty, while the separate form
        // takes the next word whatever it is, even one starting with --.
        if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // These take no value; of --active and --passive the last one given wins, since each sets
        // passive anew.
        if (arg == "--active" || arg == "--passive" || arg == "--accept-new") {
            if (hasValue) {
                error = "opcja " + arg + " nie przyjmuje wartości";
                return false;
            }
            if (arg == "--accept-new")
                options.acceptNew = true;
            else
                options.passive = arg == "--passive";
            continue;
        }
        // Picks the Options field the option fills; a repeated option overwrites the earlier
        // value.
        std::string* target = arg == "--host"       ? &options.host
                              : arg == "--port"     ? &options.port
                              : arg == "--user"     ? &options.user
                              : arg == "--password" ? &options.password
                              : arg == "--protocol" ? &options.protocol
                              : arg == "--key"      ? &options.keyFile
                                                    : nullptr;
        if (!target) {
            error = "nieznana opcja: " + arg;
            return false;
        }
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                error = "opcja " + arg + " wymaga wartości";
                return false;
            }
            value = args[++i];
        }
        *target = value;
    }
    for (; i < args.size(); ++i) {
        Command command{args[i], {}};
        if (command.name == "ls") {
            if (i + 1 < args.size() && !isCommand(args[i + 1])) command.args.push_back(args[++i]);
        } else {
            const int count = argumentCount(command.name);
            if (count < 0) {
                error = "nieznane polecenie: " + command.name;
                return false;
            }
            // i + count must still lie inside args: `get a` as the last two words puts i + 2 at
            // args.size(), so it fails.
            if (i + std::size_t(count) >= args.size()) {
                error = "polecenie " + command.name + " wymaga argumentów: " + std::to_string(count);
                return false;
            }
            for (int k = 0; k < count; ++k)
                command.args.push_back(args[++i]);
        }
        options.commands.push_back(std::move(command));
    }
    // Checked after all words are read, in this order; the else-if chain keeps only the first
    // failing check's message.
    const auto protocol = wertan::ftp::protocolFromName(options.protocol);
    if (!protocol)
        error = "nieznany protokół: " + options.protocol + " (dozwolone: ftp, ftpes, ftps, sftp)";
    else if (!options.keyFile.empty() && *protocol != wertan::ftp::RemoteProtocol::Sftp)
        error = "opcja --key działa tylko z protokołem sftp";
    else if (*protocol == wertan::ftp::RemoteProtocol::Sftp && !options.port.empty() &&
             (QString::fromStdString(options.port).toUInt() == 0 ||
              QString::fromStdString(options.port).toUInt() > 65535))
        error = "dla sftp port musi być liczbą od 1 do 65535: " + options.port;
    else if (options.host.empty())
        error = "brak opcji --host";
    else if (options.user.empty())
        error = "brak opcji --user";
    else if (options.commands.empty())
        error = "brak poleceń do wykonania";
    return error.empty();
}

} // namespace

int main(int argc, char** argv) {
    // Created before anything else, so Qt's event machinery is there when the session runs.
    QCoreApplication app(argc, argv);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);

    Options options;
    std::string error;
    // A bad command line prints the error and a pointer to --help on standard error, then exits
    // with 2.
    if (!parse(args, options, error)) {
        writeErr("wertan-ftp: " + error + "\nOpis wywołania: wertan-ftp --help\n");
        return 2;
    }
    // Help goes to standard output with exit code 0, without connecting.
    if (options.help) {
        writeOut(kHelp);
        return 0;
    }
    // The session's result becomes the exit code, which the help text gives as 0 or 1.
    return runSession(options);
}
