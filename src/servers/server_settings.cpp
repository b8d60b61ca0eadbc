#include "servers/server_settings.h"

#include "text/file_bytes.h"
#include "text/win1250.h"

#include <QDir>
#include <vector>

namespace wertan {

namespace {

// Converts a UTF-8 literal, such as a Polish comment line, to Windows-1250 bytes, the encoding in
// which the dialog stores the values as well.
std::string line(const char* utf8) {
    return toWin1250(QString::fromUtf8(utf8));
}

// Only these exact words are read back: folderAndAutostart treats every line other than "True" as
// off.
std::string trueFalse(bool flag) {
    return flag ? "True" : "False";
}

// Every line, the last included, ends in CR LF, so {"a", "b"} gives a CR LF b CR LF.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

// Lines end at CR LF, LF or CR; a line end after the last line adds no empty line.
std::vector<std::string> splitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Example: "a CR LF b LF LF c" gives "a", "b", "", "c"; "a CR LF" gives only "a"; "CR CR"
    // gives two empty lines.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines.emplace_back(bytes.substr(start, i - start));
        // A CR followed by LF is one line end: skipping the LF here keeps it from closing an extra
        // empty line.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last line end, with no line end of its own, is still the final line.
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

std::vector<std::string> customLines(const CustomServerPrograms& c, const char* header, const char* type,
                                     const char* startNote, const char* stopNote) {
    return {line(header),
            line(type),
            "1",
            line("// Ścieżka startu"),
            c.startProgram,
            line(startNote),
            c.startParameters,
            line("// Ścieżka zamknięcia"),
            c.stopProgram,
            line(stopNote),
            c.stopParameters};
}

// Reads lines by their number (counted from 1) and reports the first one that is missing.
class LineReader {
public:
    // The bytes are split into lines once, here; the file name is kept only for error messages.
    LineReader(std::string_view bytes, const QString& fileName)
        : lines_(splitLines(bytes)), name_(fileName) {}

    // Copies the line with this number (1 for the first) into out. If the file has fewer lines, it
    // fails, names the file and the missing line in error when one is given, and leaves out as it
    // was.
    bool get(std::size_t number, std::string* out, QString* error) const {
        if (number > lines_.size()) {
            if (error)
                *error = QStringLiteral("Plik %1 jest niepełny: brak wiersza %2.")
                             .arg(QDir::toNativeSeparators(name_))
                             .arg(number);
            return false;
        }
        *out = lines_[number - 1];
        return true;
    }

    // Line 3, the server's type, as an integer from 0 to the highest type.
    bool type(int highest, int* out, QString* error) const {
        std::string text;
        if (!get(3, &text, error)) return false;
        bool ok = false;
        // Spaces around the number are allowed: " 2 " reads as 2, while "2a" fails.
        const int value = fromWin1250(text).trimmed().toInt(&ok);
        if (!ok) {
            if (error)
                *error = QStringLiteral("Wiersz 3 pliku %1 powinien podawać typ serwera, a zawiera \"%2\", "
                                        "co nie jest liczbą całkowitą.")
                             .arg(QDir::toNativeSeparators(name_), fromWin1250(text));
            return false;
        }
        // The callers pass 2 for HTTP files and 1 for data files; a number above that, or below 0,
        // fails with its own message.
        if (value < 0 || value > highest) {
            if (error)
                *error = QStringLiteral("Nieznany typ serwera %1 w wierszu 3 pliku %2.")
                             .arg(value)
                             .arg(QDir::toNativeSeparators(name_));
            return false;
        }
        *out = value;
        return true;
    }

    // Stops at the first missing line; values read before it have already been written into c.
    bool custom(CustomServerPrograms* c, QString* error) const {
        return get(5, &c->startProgram, error) && get(7, &c->startParameters, error) &&
               get(9, &c->stopProgram, error) && get(11, &c->stopParameters, error);
    }

    bool folderAndAutostart(std::string* folder, bool* autostart, QString* error) const {
        if (!get(5, folder, error)) return false;
        std::string flag;
        if (!get(7, &flag, error)) return false;
        *autostart = flag == "True";
        return true;
    }

private:
    std::vector<std::string> lines_;
    QString name_;
};

} // namespace

std::string encodeHttpServerFile(const HttpServerSettings& s) {
    const char* header = "// Plik konfiguracyjny dla servera HTTP";
    const char* type = "// Typ serwera HTTP";
    switch (s.type) {
    case HttpServerType::Custom:
        return joinLines(customLines(s.custom, header, type, "// Parametry przy starcie serwera HTTP",
                                     "// Parametry przy zamknięciu serwera HTTP"));
    case HttpServerType::BuiltInPhp:
        return joinLines({line(header), line(type), "2", line("// Program PHP"), s.phpProgram,
                          line("// Autostart wbudowanego serwera PHP"), trueFalse(s.phpAutostart)});
    case HttpServerType::Apache:
        // Apache, and any value outside the two cases above, leaves the switch for the Apache
        // layout below.
        break;
    }
    return joinLines({line(header), line(type), "0", line("// Ścieżka"), s.apacheFolder,
                      line("// Autostart serwera Apache"), trueFalse(s.apacheAutostart)});
}

std::string encodeDataServerFile(const DataServerSettings& s) {
    const char* header = "// Plik konfiguracyjny dla servera danych";
    const char* type = "// Typ serwera danych";
    // Custom gets the eleven-line layout with type 1; every other type is written in the MySQL
    // layout with type 0.
    if (s.type == DataServerType::Custom)
        return joinLines(customLines(s.custom, header, type, "// Parametry przy starcie serwera danych",
                                     "// Parametry przy zamknięciu serwera danych"));
    return joinLines({line(header), line(type), "0", line("// Ścieżka"), s.mysqlFolder,
                      line("// Autostart serwera mySQL"), trueFalse(s.mysqlAutostart)});
}

bool decodeHttpServerFile(std::string_view bytes, const QString& fileName, HttpServerSettings* s,
                          QString* error) {
    const LineReader reader(bytes, fileName);
    int type = 0;
    // Types 0 to 2 are accepted, and the number is cast to the type without any further mapping.
    if (!reader.type(2, &type, error)) return false;
    s->type = HttpServerType(type);
    switch (s->type) {
    case HttpServerType::Apache:
        return reader.folderAndAutostart(&s->apacheFolder, &s->apacheAutostart, error);
    case HttpServerType::Custom:
        return reader.custom(&s->custom, error);
    case HttpServerType::BuiltInPhp:
        return reader.folderAndAutostart(&s->phpProgram, &s->phpAutostart, error);
    }
    return true;
}

bool decodeDataServerFile(std::string_view bytes, const QString& fileName, DataServerSettings* s,
                          QString* error) {
    const LineReader reader(bytes, fileName);
    int type = 0;
    // Only 0 and 1 are accepted; any type other than Custom is read in the MySQL layout.
    if (!reader.type(1, &type, error)) return false;
    s->type = DataServerType(type);
    if (s->type == DataServerType::Custom) return reader.custom(&s->custom, error);
    return reader.folderAndAutostart(&s->mysqlFolder, &s->mysqlAutostart, error);
}

bool readHttpServerFile(const QString& path, HttpServerSettings* settings, QString* error) {
    std::string bytes;
    // The decoder runs only on bytes that were read; either step's message lands in error, and the
    // path names the file in the decoder's messages.
    return readFileBytes(path, &bytes, error) && decodeHttpServerFile(bytes, path, settings, error);
}

bool readDataServerFile(const QString& path, DataServerSettings* settings, QString* error) {
    std::string bytes;
    return readFileBytes(path, &bytes, error) && decodeDataServerFile(bytes, path, settings, error);
}

bool writeHttpServerFile(const QString& path, const HttpServerSettings& settings, QString* error) {
    // The whole file is encoded first and handed to writeFileAtomically in one call.
    return writeFileAtomically(path, encodeHttpServerFile(settings), error);
}

bool writeDataServerFile(const QString& path, const DataServerSettings& settings, QString* error) {
    return writeFileAtomically(path, encodeDataServerFile(settings), error);
}

// Settings for a fresh setup: the built-in PHP server with autostart on; all other fields keep
// their default values.
HttpServerSettings deliveredHttpServerSettings() {
    HttpServerSettings s;
    s.type = HttpServerType::BuiltInPhp;
    s.phpAutostart = true;
    return s;
}

} // namespace wertan
