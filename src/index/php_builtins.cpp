/*
 * Holds three sets of names the installed PHP defines itself: functions and classes lower-cased,
 * constants exact, with queries lower-cased the same way. installed() fills them once per process,
 * preferring a cache file whose first line stamps the php program's path, size and modification
 * time, and otherwise running php with a script that prints "f", "c" and "k" lines. parse() reads
 * that format and serialize() writes it, so the cache holds the stamp followed by serialize()'s
 * text.
 */
#include "index/php_builtins.h"

#include "index/types.h"
#include "text/file_bytes.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <mutex>

namespace wertan::index {

PhpBuiltins::PhpBuiltins(const std::vector<std::string>& functions, const std::vector<std::string>& classes,
                         const std::vector<std::string>& constants)
    : available_(true) {
    for (const auto& f : functions)
        functions_.insert(lowerAscii(f));
    for (const auto& c : classes)
        classes_.insert(lowerAscii(c));
    constants_.insert(constants.begin(), constants.end());
}

bool PhpBuiltins::hasFunction(std::string_view name) const {
    return functions_.count(lowerAscii(name)) != 0;
}
bool PhpBuiltins::hasClass(std::string_view name) const {
    return classes_.count(lowerAscii(name)) != 0;
}
bool PhpBuiltins::hasConstant(std::string_view name) const {
    return constants_.count(std::string(name)) != 0;
}

std::string PhpBuiltins::serialize() const {
    std::string out;
    // Functions, then classes, then constants; within each set the order is the set's own. Names
    // in the function and class sets are already lower-cased, so they are written lower-cased.
    for (const auto* set : {&functions_, &classes_, &constants_})
        for (const std::string& name : *set) {
            out += set == &functions_ ? "f " : set == &classes_ ? "c " : "k ";
            out += name;
            out += '\n';
        }
    return out;
}

PhpBuiltins PhpBuiltins::parse(std::string_view text) {
    PhpBuiltins b;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Each line must be a letter, a space and a name, e.g. "f strlen" gives "strlen". Shorter
        // lines, lines without the space and unknown letters are ignored, and a last line without
        // a newline is still read.
        if (line.size() < 3 || line[1] != ' ') continue;
        const std::string name(line.substr(2));
        if (line[0] == 'f') b.functions_.insert(lowerAscii(name));
        if (line[0] == 'c') b.classes_.insert(lowerAscii(name));
        if (line[0] == 'k') b.constants_.insert(name);
    }
    // Without any function, the text is taken as failed output and the object is not available.
    b.available_ = !b.functions_.empty();
    return b;
}

PhpBuiltins PhpBuiltins::ask(const QString& php, QString* error) {
    static const char* script = "foreach (get_defined_functions()['internal'] as $f) echo 'f ', $f, \"\\n\";"
                                "foreach (array_merge(get_declared_classes(), get_declared_interfaces(), "
                                "get_declared_traits()) as $c)"
                                " echo 'c ', $c, \"\\n\";"
                                "foreach (array_keys(get_defined_constants()) as $k) echo 'k ', $k, \"\\n\";";
    QProcess process;
    // Runs the script with xdebug turned off. PHP must start within 10 s and finish within 30 s
    // with exit code 0; otherwise the result is an unavailable object.
    process.start(php,
                  {QStringLiteral("-dxdebug.mode=off"), QStringLiteral("-r"), QString::fromLatin1(script)});
    if (!process.waitForStarted(10000)) {
        if (error)
            *error = QStringLiteral("Nie można uruchomić PHP (%1): %2").arg(php, process.errorString());
        return {};
    }
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("PHP (%1) nie podał swoich funkcji i klas: %2")
                         .arg(php, QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        // Kills a PHP that timed out so it does not keep running.
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    const QByteArray out = process.readAllStandardOutput();
    return parse(std::string_view(out.constData(), std::size_t(out.size())));
}

const PhpBuiltins& PhpBuiltins::installed(const QString& cacheDirectory) {
    static std::once_flag once;
    static PhpBuiltins builtins;
    // call_once runs the look-up once even under concurrent calls; every later call gets the same
    // object, whatever cacheDirectory it passes. Without php on the PATH the object stays
    // unavailable.
    std::call_once(once, [&] {
        const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
        if (php.isEmpty()) return;
        const QFileInfo info(php);
        const QString stamp = QStringLiteral("%1 %2 %3\n")
                                  .arg(info.canonicalFilePath())
                                  .arg(info.size())
                                  .arg(info.lastModified().toMSecsSinceEpoch());
        const QString cacheFile = cacheDirectory.isEmpty() ? QString() : cacheDirectory + "/php-builtins.txt";
        std::string cached;
        QString error;
        if (!cacheFile.isEmpty() && readFileBytes(cacheFile, &cached, &error) &&
            cached.compare(0, std::size_t(stamp.toUtf8().size()), stamp.toUtf8().constData()) == 0) {
            builtins = parse(std::string_view(cached).substr(std::size_t(stamp.toUtf8().size())));
            if (builtins.available()) return;
        }
        builtins = ask(php, &error);
        // Only a usable answer is cached, and a failed write leaves the answer in use.
        if (builtins.available() && !cacheFile.isEmpty() && QDir().mkpath(cacheDirectory))
            writeFileAtomically(cacheFile, stamp.toUtf8().toStdString() + builtins.serialize(), &error);
    });
    return builtins;
}

} // namespace wertan::index
