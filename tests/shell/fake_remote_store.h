#pragma once
// The remote half of the document store for workspace tests: remote documents are written to a
// folder and "sent" by a function of the test, which answers whether the server took them.
#include "documents/document_store.h"
#include "text/text_utils.h"

#include <QPointer>

#include <functional>
#include <utility>

namespace wertan {

class FakeRemoteStore : public RemoteDocumentFiles {
public:
    using Send = std::function<void(const QString& remotePath, std::function<void(bool)> done)>;
    FakeRemoteStore(QString folder, Send send) : folder_(std::move(folder)), send_(std::move(send)) {}

    QString localCopyFor(const DocumentOrigin& origin, QString*) override {
        return folder_ + QLatin1Char('/') +
               QString::fromStdString(extractUrlFileName(origin.path().toStdString()));
    }
    DocumentJob* store(const DocumentOrigin& origin, const QString&) override {
        auto* job = new DocumentJob(DocumentJob::Kind::Save, nullptr);
        QPointer<DocumentJob> waiting(job);
        send_(origin.path(), [waiting](bool stored) {
            if (waiting) waiting->finish(stored ? QString() : QStringLiteral("nie zapisano"));
        });
        return job;
    }
    DocumentJob* fetch(const DocumentOrigin& origin, const QString& localCopy) override {
        (void)origin;
        (void)localCopy;
        auto* job = new DocumentJob(DocumentJob::Kind::Open, nullptr);
        job->finish(QStringLiteral("pobieranie nie jest częścią tych testów"));
        return job;
    }

private:
    QString folder_;
    Send send_;
};

} // namespace wertan
