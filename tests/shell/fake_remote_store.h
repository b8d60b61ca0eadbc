#pragma once
// A remote store for workspace tests: remote documents are written to a folder and "sent" by a
// function of the test.
#include "shell/ui/documents/workspace_services.h"

#include <functional>
#include <utility>

namespace wertan {

class FakeRemoteStore : public RemoteDocumentStore {
public:
    using Send = std::function<void(const QString& remotePath, std::function<void(bool)> done)>;
    FakeRemoteStore(QString folder, Send send) : folder_(std::move(folder)), send_(std::move(send)) {}

    QString workingFolder() override { return folder_; }
    void storeBack(const QString& remotePath, std::function<void(bool)> done) override {
        send_(remotePath, std::move(done));
    }

private:
    QString folder_;
    Send send_;
};

} // namespace wertan
