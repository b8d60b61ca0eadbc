// The FTP windows: the site list (data\sftp.dat2), the FTP options (config\ftp.dat2), the remote
// browser with its status window, the commands that show them, and the store back of remote
// documents saved in the workspace.
#include "documents/document_store.h"
#include "editor/ui/code_editor.h"
#include "ftp/private_files.h"
#include "ftp/remote_connections.h"
#include "ftp/remote_document.h"
#include "ftp/remote_session.h"
#include "ftp/site_endpoints.h"
#include "ftp/stored_passwords.h"
#include "ftp/ui/ftp_options_dialog.h"
#include "ftp/ui/ftp_sites_dialog.h"
#include "ftp/ui/remote_browser_window.h"
#include "platform/program_files.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/documents/workspace_services.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring/ftp_keyring.h"
#include "shell/ui/wiring/program_windows.h"
#include "text/document_text.h"
#include "text/text_utils.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>

namespace wertan {

namespace {

void setHint(MainWindow& main, CommandId id, const QString& hint) {
    if (QAction* command = main.action(id)) {
        command->setToolTip(hint);
        command->setStatusTip(hint);
    }
}

// The program's connections to remote sites, with the endpoints of documents' servers from the
// stored sites and the FTP options. Owned by the main window; the connections end before the
// endpoints they ask.
class FtpConnections : public QObject {
public:
    FtpConnections(FtpOptionsDialog& options, FtpSitesDialog& sites, QObject* parent)
        : QObject(parent), endpoints_(sourcesOf(options, sites)), connections_(endpoints_) {}

    ftp::RemoteConnections& connections() { return connections_; }

private:
    static ftp::StoredSiteEndpoints::Sources sourcesOf(FtpOptionsDialog& options, FtpSitesDialog& sites) {
        ftp::StoredSiteEndpoints::Sources sources;
        sources.settings = [&options] { return options.connectionSettings(); };
        sources.passive = [&options] { return options.passive(); };
        sources.appliedSite = [&options] { return options.appliedSite(); };
        sources.sites = &sites.sites();
        sources.sitesChanged = [&sites] { sites.writeFile(); };
        return sources;
    }

    ftp::StoredSiteEndpoints endpoints_;
    ftp::RemoteConnections connections_;
};

// Remote documents are read and go back through the remote browser's connection, to the site each
// was opened from.
class BrowserRemoteFiles : public QObject, public RemoteDocumentFiles {
public:
    BrowserRemoteFiles(RemoteBrowserWindow& browser, ftp::RemoteConnections& connections,
                       QString workingFolder)
        : QObject(&browser), browser_(browser), connections_(connections),
          workingFolder_(std::move(workingFolder)) {}

    QString localCopyFor(const DocumentOrigin& origin, QString* error) override {
        const ftp::RemoteOrigin site = siteOf(origin);
        const QString folder = site.localCopy.isEmpty() ? workingFolder_ : QFileInfo(site.localCopy).path();
        if (!ftp::ensurePrivateFolder(folder, error)) return {};
        return folder + QLatin1Char('/') +
               QString::fromStdString(extractUrlFileName(origin.path().toStdString()));
    }

    DocumentJob* store(const DocumentOrigin& origin, const QString& localCopy) override {
        auto* job = new DocumentJob(DocumentJob::Kind::Save, nullptr, this);
        QPointer<DocumentJob> waiting(job);
        const QString remotePath = origin.path();
        ftp::RemoteOrigin site = siteOf(origin);
        site.localCopy = localCopy;
        browser_.storeBack(site, remotePath, [waiting, remotePath](bool stored) {
            if (!waiting) return;
            // The browser's store-back window has told the user why the server does not hold it.
            waiting->finish(stored
                                ? QString()
                                : QStringLiteral("Plik %1 nie został zapisany na serwerze.").arg(remotePath));
        });
        return job;
    }

    DocumentJob* fetch(const DocumentOrigin& origin, const QString& localCopy) override {
        auto* job = new DocumentJob(DocumentJob::Kind::Open, nullptr, this);
        ftp::RemoteOrigin site = siteOf(origin);
        site.localCopy = localCopy;
        if (site.remoteFile.empty()) site.remoteFile = origin.path().toStdString();
        ftp::RemoteJob* get = connections_.fetch(site);
        QPointer<DocumentJob> waiting(job);
        QObject::connect(get, &ftp::RemoteJob::done, job, [waiting, get] {
            if (waiting) waiting->finish(get->error());
        });
        return job;
    }

private:
    // The site recorded when the document was opened or saved, else the current connection and
    // its remote path under the server's root.
    ftp::RemoteOrigin siteOf(const DocumentOrigin& origin) const {
        if (origin.hasSite()) return origin.site();
        return browser_.originOfRemotePath(origin.path());
    }

    RemoteBrowserWindow& browser_;
    ftp::RemoteConnections& connections_;
    QString workingFolder_;
};

} // namespace

namespace {
SecretStore* secretStore = nullptr;
} // namespace

void setFtpSecretStore(SecretStore* store) {
    secretStore = store;
}

void createFtpWindows(MainWindow& main) {
    Prompts& prompts = main.services().prompts;
    DocumentWorkspace& workspace = main.workspace();

    QString error;
    QString workingFolder = ftp::makeFtpWorkingFolder(&error);
    if (workingFolder.isEmpty()) {
        prompts.error(error);
        workingFolder = QDir::tempPath();
    }

    // Stored passwords live in the desktop's keyring while one answers; otherwise they stay in the
    // user's private files as before, and the note saying so comes once: not again at later
    // starts, until a keyring has answered again.
    auto* passwords = new ftp::StoredPasswords(secretStore, &main);
    SettingsStore& store = main.services().settingsStore;
    const QString noteKey = ftp::passiveModeKey();
    const QString noteValue = QStringLiteral("KeyringNoteShown");
    QObject::connect(passwords, &ftp::StoredPasswords::keyringUnavailable, &main,
                     [&prompts, &store, noteKey, noteValue](const QString& note) {
                         if (store.readInt(noteKey, noteValue).value_or(0) != 0) return;
                         store.writeInt(noteKey, noteValue, 1);
                         prompts.message(note);
                     });
    QObject::connect(passwords, &ftp::StoredPasswords::settled, &main,
                     [passwords, &store, noteKey, noteValue] {
                         if (passwords->keyringInUse() && store.readInt(noteKey, noteValue).value_or(0) != 0)
                             store.writeInt(noteKey, noteValue, 0);
                     });
    auto* sites = new FtpSitesDialog(prompts, main.services().paths.userFile(programfiles::kSites), &main);
    sites->setStoredPasswords(passwords);
    sites->createStep();
    auto* options = new FtpOptionsDialog(prompts, main.services().settingsStore,
                                         main.services().paths.userFile(programfiles::kFtpOptions), *sites,
                                         workingFolder, &main);
    options->setStoredPasswords(passwords);
    options->createStep();

    // Each remote document carries its origin (server, remote name, local copy) in its document.
    RemoteDocumentCallbacks documents;
    documents.openDocument = [&workspace](const ftp::RemoteOrigin& origin, const QString& remotePath) {
        DocumentPage* page =
            workspace.openDocument(origin.localCopy, upperExtension(origin.localCopy), remotePath, true);
        if (page) page->document()->setOrigin(DocumentOrigin::remote(remotePath, origin));
        return page != nullptr;
    };
    documents.saveActiveDocument = [&workspace](const ftp::RemoteOrigin& origin, const QString& caption,
                                                const QString& remotePath) {
        DocumentPage* page = workspace.activePage();
        if (!page) return false;
        if (!workspace.writeActiveDocumentTo(origin.localCopy)) return false;
        page->document()->setCaption(caption);
        page->document()->setOrigin(DocumentOrigin::remote(remotePath, origin));
        page->markSaved();
        workspace.rebuildDocumentList();
        return true;
    };
    documents.activeDocumentNotStored = [&workspace] {
        DocumentPage* page = workspace.activePage();
        if (!page) return;
        page->document()->keepChangedWithoutUndo();
        page->document()->markEdited();
    };
    documents.activeDocumentName = [&workspace] {
        DocumentPage* page = workspace.activePage();
        return page ? page->document()->caption() : QString();
    };

    auto* connections = new FtpConnections(*options, *sites, &main);
    auto* browser = new RemoteBrowserWindow(prompts, connections->connections(), *options, *sites,
                                            workingFolder, documents, &main);
    browser->setStoredPasswords(passwords);

    workspace.store().setRemoteFiles(
        new BrowserRemoteFiles(*browser, connections->connections(), workingFolder));

    main.commands().setHandler(cmd::FileOpenNet, [browser] { browser->showForOpening(); });
    main.commands().setHandler(cmd::FileSaveNet, [browser] { browser->showForSaving(); });
    main.commands().setHandler(cmd::FtpConnect, [browser] {
        if (!browser->connected()) browser->connectToServer();
    });
    main.commands().setHandler(cmd::FtpDisconnect, [browser] {
        if (browser->connected()) browser->disconnectFromServer();
    });
    main.commands().setHandler(cmd::FtpAbort, [browser] {
        if (browser->connected() || browser->busy()) browser->emergencyDisconnect();
    });
    main.commands().setHandler(cmd::FtpSites, [sites] { sites->open(); });
    main.commands().setHandler(cmd::ToolsFtpOptions, [options] { options->open(); });
    setHint(main, cmd::ToolsFtpOptions, QStringLiteral("Opcje umożliwiające skonfigurowanie FTP."));

    // The destroy steps: the site list is written, an open connection is closed.
    QObject::connect(&main, &MainWindow::closing, browser, [sites, browser] {
        sites->writeAtExit();
        browser->closeAtExit();
    });
}

} // namespace wertan
