// Every file the program reads at start-up is in the staged program directory and can be read by
// the reader that reads it. One row per file; a new delivered file is one more row.
#include "platform/program_paths.h"
#include "servers/server_settings.h"
#include "shell/tag_menus.h"
#include "text/file_bytes.h"
#include "text/win1250.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace wertan {
namespace {

// Built once from the build-time program directory on first call; every lookup in this file,
// including the class catalogue's template and picture files, resolves through this one instance.
const ProgramPaths& staged() {
    static const ProgramPaths paths(QString::fromUtf8(WERTAN_BUILD_PROGRAM_DIR));
    return paths;
}

// The file's lines, split at CR LF; a line end other than CR LF is a fault.
std::vector<std::string> crlfLines(const std::string& bytes, QString* fault) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // An empty input gives no lines and no fault, so callers see an empty file as a file with no
    // lines.
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            // A last line without a line end is kept as it stands, so a file need not end with CR
            // LF.
            lines.push_back(bytes.substr(start));
            break;
        }
        if (end == start || bytes[end - 1] != '\r') {
            *fault = QStringLiteral("linia %1 nie kończy się CR LF").arg(lines.size() + 1);
            // The empty result carries no meaning on its own; callers test the fault text first.
            return {};
        }
        // The length end - 1 - start drops the CR. Example: "ab\r\n" has start 0 and end 3, giving
        // substr(0, 2) == "ab".
        lines.push_back(bytes.substr(start, end - 1 - start));
        start = end + 1;
    }
    return lines;
}

bool containsNoCase(const std::string& line, const char* marker) {
    // Latin-1 maps each byte to one character, so any byte sequence converts. The marker may sit
    // anywhere in the line and match in any case, so "#ZKSubTreeBegin" counts.
    return QString::fromLatin1(line.c_str()).contains(QLatin1String(marker), Qt::CaseInsensitive);
}

// Each check returns an empty text when the file is valid, else what is wrong.
using Check = std::function<QString(const QString& path, const std::string& bytes)>;

// Ignores the bytes and lets loadTagMenu read the file itself. A file that loads but has no
// entries, or has even one line the loader skipped, still fails.
QString tagFile(const QString& path, const std::string&) {
    TagMenu menu;
    QString error;
    if (!loadTagMenu(path, &menu, &error)) return error;
    if (menu.entries.empty()) return QStringLiteral("brak pozycji menu");
    if (menu.ignoredLines != 0) return QStringLiteral("%1 linii pominiętych").arg(menu.ignoredLines);
    return {};
}

// A function catalogue: groups of a start line, a name line, entries and an end line.
QString functionCatalogue(const QString&, const std::string& bytes) {
    QString fault;
    const std::vector<std::string> lines = crlfLines(bytes, &fault);
    // A bare LF anywhere fails the catalogue before its structure is looked at.
    if (!fault.isEmpty()) return fault;
    int groups = 0;
    int entries = 0;
    std::size_t i = 0;
    while (i < lines.size()) {
        if (!containsNoCase(lines[i], "#zksubtreebegin"))
            return QStringLiteral("linia %1: oczekiwano początku grupy").arg(i + 1);
        if (i + 1 >= lines.size() || !containsNoCase(lines[i + 1], "#zksubtreename"))
            return QStringLiteral("linia %1: grupa bez nazwy").arg(i + 2);
        i += 2;
        while (i < lines.size() && !containsNoCase(lines[i], "#zksubtreeend")) {
            // Any other "#zksubtree" marker inside a group, such as a second begin line, means the
            // previous group never reached its end line.
            if (containsNoCase(lines[i], "#zksubtree"))
                return QStringLiteral("linia %1: grupa nie zamknięta").arg(i + 1);
            // An entry must be non-empty and contain '('. For example "f()" counts as one entry,
            // and "f" is rejected.
            if (lines[i].empty() || lines[i].find('(') == std::string::npos)
                return QStringLiteral("linia %1: pozycja bez nawiasu").arg(i + 1);
            ++entries;
            ++i;
        }
        // The inner loop stopped at end of file, not at an end marker.
        if (i >= lines.size()) return QStringLiteral("ostatnia grupa nie zamknięta");
        ++groups;
        ++i;
    }
    // An empty file gives no lines and stops here, as does a file whose groups all hold no
    // entries.
    if (groups == 0 || entries == 0) return QStringLiteral("pusty katalog");
    return {};
}

QString pictureHeader(const QString& path) {
    QImageReader reader(path);
    // canRead decides from the file's header whether a format plugin can read it. Pixel data is
    // not decoded here.
    if (!reader.canRead()) return path + QStringLiteral(": ") + reader.errorString();
    // An invalid size counts as empty, so an image whose header gives no dimensions is rejected.
    if (reader.size().isEmpty()) return path + QStringLiteral(": brak rozmiaru obrazka");
    return {};
}

// The class catalogue, read by position: its tabs, each class's template file and picture.
QString classCatalogue(const QString&, const std::string& bytes) {
    QString fault;
    const std::vector<std::string> lines = crlfLines(bytes, &fault);
    if (!fault.isEmpty()) return fault;
    // The first six lines are skipped unread, so reading starts at index 6, the seventh line.
    std::size_t at = 6;
    // Past the last line this returns nullopt without advancing. Once it runs out it stays out, so
    // later reads also give nullopt.
    auto next = [&]() -> std::optional<std::string> {
        if (at >= lines.size()) return std::nullopt;
        return lines[at++];
    };
    // A missing line or text that is not an integer gives -1, which every range check below
    // rejects.
    auto number = [&]() -> int {
        const auto line = next();
        bool ok = false;
        const int n = line ? QString::fromLatin1(line->c_str()).trimmed().toInt(&ok) : 0;
        return ok ? n : -1;
    };
    const int tabs = number();
    if (tabs < 1 || tabs > 255) return QStringLiteral("liczba zakładek");
    int classes = 0;
    // Each tab is a comment line, its name, a comment line, its class count and a comment line,
    // then four lines per class.
    for (int t = 0; t < tabs; ++t) {
        next(); // comment
        if (!next()) return QStringLiteral("nazwa zakładki");
        next(); // comment
        const int count = number();
        if (count < 1 || count > 255) return QStringLiteral("liczba klas na zakładce %1").arg(t + 1);
        next(); // comment
        for (int c = 0; c < count; ++c) {
            const auto name = next();
            const auto file = next();
            const auto icon = next();
            const auto type = next();
            // Only the fourth line is tested. Since next() never recovers after running out, a
            // present type line proves the name, file and icon lines were read too.
            if (!type) return QStringLiteral("klasa %1 niepełna").arg(c + 1);
            // The type is decoded from Windows-1250 and lowered, so a capitalised spelling of
            // either accepted word also passes.
            const QString type1250 = fromWin1250(*type).toLower();
            if (type1250 != QStringLiteral("zwykły") && type1250 != QStringLiteral("załącznik"))
                return QStringLiteral("typ klasy ") + fromWin1250(*type);
            // The template path in the catalogue is resolved against the staged program directory
            // and must name a regular file.
            if (!QFileInfo(staged().file(fromWin1250(*file))).isFile())
                return QStringLiteral("brak pliku klasy ") + fromWin1250(*file);
            // The picture must pass the same header check as the wizard pictures.
            if (const QString picture = pictureHeader(staged().file(fromWin1250(*icon))); !picture.isEmpty())
                return picture;
            ++classes;
        }
    }
    // Only the one line after the last class is compared, and it must match the end line exactly.
    // Anything after it is not read.
    const auto last = next();
    if (!last || fromWin1250(*last) != QStringLiteral("// Koniec pliku (Poniżej można wstawiać komentarze)"))
        return QStringLiteral("brak linii końca pliku");
    return classes > 0 ? QString() : QStringLiteral("brak klas");
}

QString jpegPicture(const QString& path, const std::string& bytes) {
    // The three-byte JPEG start marker is checked on the raw bytes first. "GIF89a" fails here and
    // never reaches the image reader.
    if (bytes.size() < 3 || bytes.compare(0, 3, "\xFF\xD8\xFF") != 0) return QStringLiteral("to nie JPEG");
    return pictureHeader(path);
}

QString htmlPage(const QString&, const std::string& bytes) {
    // "<html" must be followed by whitespace or '>', so a tag such as "<htmlx" does not count. The
    // regular expressions are static, so they are built once.
    static const QRegularExpression start(QStringLiteral("<html[\\s>]"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression end(QStringLiteral("</html>"), QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    // Both tags may appear anywhere in the text, and their order is not checked.
    if (!start.match(text).hasMatch() || !end.match(text).hasMatch())
        return QStringLiteral("to nie strona HTML");
    return {};
}

QString httpServer(const QString& path, const std::string& bytes) {
    HttpServerSettings settings;
    QString error;
    // The decoded settings are dropped; only whether decoding succeeded, and its error text,
    // matter here.
    return decodeHttpServerFile(bytes, path, &settings, &error) ? QString() : error;
}

QString dataServer(const QString& path, const std::string& bytes) {
    DataServerSettings settings;
    QString error;
    return decodeDataServerFile(bytes, path, &settings, &error) ? QString() : error;
}

QString phpScript(const QString&, const std::string& bytes) {
    // The prefix must be exactly lower-case "<?php" at byte 0, so a leading byte-order mark or
    // whitespace fails. A shorter file compares unequal and fails too.
    return bytes.compare(0, 5, "<?php") == 0 ? QString() : QStringLiteral("nie zaczyna się od <?php");
}

struct DeliveredFile {
    const char* relativePath;
    Check check;
};

// Paths are written with the separators the program uses for each file and are passed to
// staged().file as they stand.
const DeliveredFile kDeliveredFiles[] = {
    // Tag menus, built by the main window.
    {"data\\styltags.dat", tagFile},
    {"data\\styltags-html5.dat", tagFile},
    {"data\\zkphptags.dat", tagFile},
    // PHP function catalogues.
    {"data\\functions.dat", functionCatalogue},
    {"data\\functions2.dat", functionCatalogue},
    // The class catalogue with its templates and pictures, and the class wizard's pictures.
    {"data\\classes\\class.cls", classCatalogue},
    {"data\\classes\\wizard\\page1.jpg", jpegPicture},
    {"data\\classes\\wizard\\page2.jpg", jpegPicture},
    {"data\\classes\\wizard\\page3.jpg", jpegPicture},
    {"data\\classes\\wizard\\page4.jpg", jpegPicture},
    {"data\\classes\\wizard\\page5.jpg", jpegPicture},
    {"data\\classes\\wizard\\page6.jpg", jpegPicture},
    {"data\\classes\\wizard\\page7.jpg", jpegPicture},
    {"data\\classes\\wizard\\page8.jpg", jpegPicture},
    // Help: the start page of the browser, the program's help and index, the manual's start page.
    {"pomoc/main.htm", htmlPage},
    {"pomoc/pomoc/pomoc.htm", htmlPage},
    {"pomoc/pomoc/indeks.htm", htmlPage},
    {"pomoc/manual/manual.html", htmlPage},
    // The servers: the built-in PHP web server with its router, the database server.
    {"config\\httpserv\\path.dat", httpServer},
    {"config\\httpserv\\router.php", phpScript},
    {"config\\dataserv\\path.dat", dataServer},
};

TEST(DeliveredFiles, EveryFileReadAtStartUpIsStagedAndValid) {
    // One row per file. SCOPED_TRACE labels any failure with the full path.
    for (const DeliveredFile& file : kDeliveredFiles) {
        const QString path = staged().file(QString::fromLatin1(file.relativePath));
        SCOPED_TRACE(path.toStdString());
        std::string bytes;
        QString error;
        // An unreadable file ends the whole test here. The EXPECTs after it let the remaining rows
        // still be checked.
        ASSERT_TRUE(readFileBytes(path, &bytes, &error)) << error.toStdString();
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(file.check(path, bytes), QString());
    }
}

// The checks themselves find the faults they are there for.
TEST(DeliveredFiles, ChecksRejectBrokenFiles) {
    // This is the smallest valid catalogue: one group with one entry.
    EXPECT_EQ(functionCatalogue({}, "#zksubtreebegin\r\n#zksubtreename(A)\r\nf()\r\n#zksubtreeend\r\n"),
              QString());
    // Without "#zksubtreeend" the last group runs to end of file.
    EXPECT_FALSE(functionCatalogue({}, "#zksubtreebegin\r\n#zksubtreename(A)\r\nf()\r\n").isEmpty());
    // A bare LF after the name line fails in crlfLines.
    EXPECT_FALSE(
        functionCatalogue({}, "#zksubtreebegin\r\n#zksubtreename(A)\nf()\r\n#zksubtreeend\r\n").isEmpty());
    // An empty file yields no lines, so the catalogue is empty.
    EXPECT_FALSE(functionCatalogue({}, "").isEmpty());
    EXPECT_FALSE(htmlPage({}, "<p>bez nagłówka</p>").isEmpty());
    // This input fails on its signature before the image reader is tried.
    EXPECT_FALSE(jpegPicture({}, "GIF89a").isEmpty());
    // The seventh line gives zero tabs, below the range of 1 to 255.
    EXPECT_FALSE(classCatalogue({}, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n0\r\n").isEmpty());
}

} // namespace
} // namespace wertan
