#pragma once
// Shared by the index tests: the fixture project and snapshots built from files or texts directly.
#include "index/index_snapshot.h"
#include "index/source_text.h"
#include "index/symbol_scanner.h"

#include <QDir>
#include <QDirIterator>
#include <QString>
#include <string>
#include <utility>
#include <vector>

namespace wertan::test {

inline QString indexProject() {
    return QStringLiteral(WERTAN_FIXTURES_DIR "/index/project");
}

inline std::string fixtureText(const QString& relative) {
    std::string text;
    QString error;
    index::readPhpSource(indexProject() + '/' + relative, &text, &error);
    return text;
}

// A snapshot of the fixture project, scanned on this thread.
inline index::IndexSnapshot projectSnapshot() {
    std::vector<index::FileEntry> files;
    QDirIterator it(indexProject(), {"*.php"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        std::string text;
        QString error;
        index::readPhpSource(path, &text, &error);
        files.push_back(
            index::FileEntry{path, 0, 0, std::make_shared<index::FileSymbols>(index::scanText(text))});
    }
    return index::IndexSnapshot(indexProject(), std::move(files));
}

// A snapshot of texts given as (name, text) pairs.
inline index::IndexSnapshot textSnapshot(const std::vector<std::pair<QString, std::string>>& texts) {
    std::vector<index::FileEntry> files;
    for (const auto& [name, text] : texts)
        files.push_back(index::FileEntry{"/p/" + name, 0, 0,
                                         std::make_shared<index::FileSymbols>(index::scanText(text))});
    return index::IndexSnapshot("/p", std::move(files));
}

} // namespace wertan::test
