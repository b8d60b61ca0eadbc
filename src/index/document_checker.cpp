#include "index/document_checker.h"

#include "index/project_index.h"
#include "index/symbol_scanner.h"
#include "text/file_bytes.h"

#include <QStringList>

#include <QMetaObject>

namespace wertan::index {

DocumentChecker::DocumentChecker(QObject* parent)
    : QObject(parent), counts_(std::make_shared<ArgumentCounts>()) {
    pool_.setMaxThreadCount(1);
}

DocumentChecker::~DocumentChecker() {
    pool_.clear();
    pool_.waitForDone();
}

void DocumentChecker::setArgumentCounts(ArgumentCounts counts) {
    std::lock_guard lock(mutex_);
    counts_ = std::make_shared<const ArgumentCounts>(std::move(counts));
}

void DocumentChecker::loadArgumentCounts(const QStringList& catalogueFiles) {
    pool_.start([this, catalogueFiles] {
        ArgumentCounts counts;
        for (const QString& file : catalogueFiles) {
            std::string text;
            QString error;
            // A catalogue that cannot be read leaves its functions unchecked; nothing else depends on it.
            if (readFileBytes(file, &text, &error)) counts.addCatalogue(text);
        }
        setArgumentCounts(std::move(counts));
    });
}

void DocumentChecker::setCacheDirectory(const QString& directory) {
    std::lock_guard lock(mutex_);
    cacheDirectory_ = directory;
}

void DocumentChecker::setBuiltins(std::shared_ptr<const PhpBuiltins> builtins) {
    std::lock_guard lock(mutex_);
    builtins_ = std::move(builtins);
}

bool DocumentChecker::isLatest(const QString& path, quint64 ticket) const {
    std::lock_guard lock(mutex_);
    const auto it = latest_.find(path);
    return it != latest_.end() && it->second == ticket;
}

void DocumentChecker::forget(const QString& path) {
    std::lock_guard lock(mutex_);
    latest_.erase(path);
}

bool DocumentChecker::isIdle() const {
    return running_ == 0;
}

void DocumentChecker::check(const QString& path, SharedText text,
                            std::shared_ptr<const IndexSnapshot> snapshot, quint64 ticket) {
    {
        std::lock_guard lock(mutex_);
        latest_[path] = ticket;
    }
    ++running_;
    pool_.start([this, path, text = std::move(text), snapshot = std::move(snapshot), ticket]() mutable {
        auto findings = std::make_shared<std::vector<Diagnostic>>();
        // A newer text of the document is already waiting: this one is not worth checking. A text
        // too large to index has no symbols to check.
        if (isLatest(path, ticket) && !isTooLargeToIndex(qint64(text.view().size()))) {
            std::shared_ptr<const ArgumentCounts> counts;
            std::shared_ptr<const PhpBuiltins> builtins;
            QString cacheDirectory;
            {
                std::lock_guard lock(mutex_);
                counts = counts_;
                builtins = builtins_;
                cacheDirectory = cacheDirectory_;
            }
            const PhpBuiltins& php = builtins ? *builtins : PhpBuiltins::installed(cacheDirectory);
            // The index has read this very text when the document holds what the index read from
            // its file, or what the index was last given of it: its symbols serve, unread again.
            std::shared_ptr<const FileSymbols> symbols;
            if (const FileEntry* entry = snapshot->file(path);
                entry && entry->symbols && entry->symbols->source == digestOf(text.view()))
                symbols = entry->symbols;
            else
                symbols = std::make_shared<const FileSymbols>(scanText(text.view()));
            // The text is not needed once scanned; a shared copy goes with its last reader.
            text = {};
            *findings = diagnose(*snapshot, *symbols, php, counts.get());
        }
        QMetaObject::invokeMethod(
            this,
            [this, path, ticket, findings] {
                --running_;
                if (isLatest(path, ticket)) emit checked(path, ticket, *findings);
            },
            Qt::QueuedConnection);
    });
}

} // namespace wertan::index
