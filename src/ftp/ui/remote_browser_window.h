#pragma once
// The remote file browser ("Otwórz z sieci..." / "Zapisz w sieci..."): connects to a server
// (FTP, FTP over TLS or SFTP, as the stored site says) with the current connection settings, walks
// its folders, opens a remote file as a document and stores documents on the server. The sessions
// are the program's RemoteConnections (one per site, shared with the documents' stores); the
// window starts their jobs, shows them, and asks the connections' questions. It owns the status
// window that logs everything the sessions do. Created once at start-up.
//
// Every request is a job of a session: nothing waits for the network, progress is shown, and
// "Przerwij" stops a transfer. While the window's requests run, it starts no others.
#include "ftp/remote_connections.h"
#include "ftp/remote_document.h"
#include "ftp/remote_listing.h"
#include "ftp/remote_protocol.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace wertan {

namespace ftp {
class RemoteJob;
class RemoteSession;
class StoredPasswords;
struct ServerIdentity;
} // namespace ftp

class FtpOptionsDialog;
class FtpSitesDialog;
class FtpStatusWindow;
class Prompts;
class SignalLamps;
class StoreBackDialog;

// What the browser asks of the documents.
struct RemoteDocumentCallbacks {
    // Opens the fetched local copy as a document marked remote with the remote path.
    std::function<bool(const ftp::RemoteOrigin& origin, const QString& remotePath)> openDocument;
    // Writes the active document to origin.localCopy and marks it as that remote document
    // (caption, path, unchanged, remote picture); false when it was not written.
    std::function<bool(const ftp::RemoteOrigin& origin, const QString& caption, const QString& remotePath)>
        saveActiveDocument;
    // The upload of the active document failed: it is marked changed again.
    std::function<void()> activeDocumentNotStored;
    // The caption of the active document, proposed as the name in save mode.
    std::function<QString()> activeDocumentName;
};

class RemoteBrowserWindow : public QDialog, private ftp::RemoteQuestions {
    Q_OBJECT
public:
    enum class Mode { Open, Save };
    enum class ConnectionState { NotConnected, Connecting, Connected, Disconnecting };

    RemoteBrowserWindow(Prompts& prompts, ftp::RemoteConnections& connections, FtpOptionsDialog& options,
                        FtpSitesDialog& sites, QString workingFolder, RemoteDocumentCallbacks documents,
                        QWidget* parent = nullptr);
    ~RemoteBrowserWindow() override;

    // "Otwórz z sieci..." and "Zapisz w sieci...": shows the browser (modal, without waiting).
    void showForOpening();
    void showForSaving();
    Mode mode() const { return mode_; }

    // "Połącz", "Rozłącz" and the emergency disconnect of the main menu.
    void connectToServer();
    void disconnectFromServer();
    void emergencyDisconnect();
    // The browser's "Anuluj".
    void cancel();
    // Refreshes the listing of the current remote folder.
    void refresh();
    void goUp();
    // Opens a folder (or goes up for the parent folder) as a double-click does.
    void openItem(QListWidgetItem* item);
    // The action button: "Otwórz" in open mode, "Zapisz" in save mode.
    void runAction();
    void openRemoteFile();
    void saveToServer();
    // "Komendy FTP".
    void makeFolder();
    void askFileSize();
    void showDeleteDialog();
    // Asks the running transfer to stop ("Przerwij").
    void requestAbort();

    // Stores a saved remote document back on the server its origin names, through the
    // connections' store: origin.localCopy as origin.remoteFile. done gets true once the server
    // holds the file, false when it does not (the user was told).
    void storeBack(const ftp::RemoteOrigin& origin, const QString& remotePath,
                   std::function<void(bool)> done);
    // The origin a remote document gets when it has none recorded: the current connection and
    // the remote path under the server's root.
    ftp::RemoteOrigin originOfRemotePath(const QString& remotePath) const;

    // When the program ends: the connection is dropped without waiting for the server.
    void closeAtExit();
    // How long a request may wait for the server (15 s); questions to the user do not count.
    void setRequestTimeout(std::chrono::milliseconds timeout);
    // Where key passphrases are remembered (the keyring); without it they are asked each time.
    void setStoredPasswords(ftp::StoredPasswords* passwords) { passwords_ = passwords; }

    // The session of the current or last connection; null before the first one.
    ftp::RemoteSession* session() const { return session_.data(); }
    FtpStatusWindow* statusWindow() const { return status_; }
    StoreBackDialog* storeBackDialog() const { return storeBack_; }
    // The user's session is open. A connection the server dropped meanwhile is made again by
    // the next request.
    bool connected() const { return open_; }
    // Requests of the window, or a store back, are under way.
    bool busy() const { return runningJobs_ > 0 || !storeBacks_.empty(); }
    ConnectionState connectionState() const { return state_; }
    QString stateText() const;
    const std::string& currentDirectory() const { return currentDirectory_; }
    const ftp::RemoteListing& listing() const { return listing_; }
    QString workingFolder() const { return workingFolder_; }
    // The delay before connecting by itself when shown (1000 ms).
    int autoConnectDelayMs = 1000;

    QLineEdit* pathField() const { return path_; }
    QComboBox* lookInList() const { return lookIn_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* refreshButton() const { return refresh_; }
    QPushButton* connectButton() const { return connect_; }
    QPushButton* disconnectButton() const { return disconnect_; }
    SignalLamps* lamps() const { return lamps_; }
    QListWidget* fileView() const { return files_; }
    QLineEdit* fileNameField() const { return fileName_; }
    QPushButton* actionButton() const { return action_; }
    QComboBox* siteList() const { return sites_; }
    QPushButton* optionsButton() const { return optionsButton_; }
    QPushButton* statusButton() const { return statusButton_; }
    QPushButton* commandsButton() const { return commands_; }
    QMenu* commandsMenu() const { return commandsMenu_; }
    QPushButton* cancelButton() const { return cancel_; }
    QProgressBar* gauge() const { return gauge_; }
    QPushButton* abortButton() const { return abort_; }
    QDialog* deleteDialog() const { return deleteDialog_; }
    QListWidget* deleteList() const { return deleteList_; }

signals:
    // The window's requests have all ended.
    void idle();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    using AfterJob = std::function<void(ftp::RemoteJob& job)>;
    // A document's store shown in the "Zapisz" dialog: waiting for "Połącz" (no job yet) or
    // under way.
    struct StoreBackRequest {
        ftp::RemoteOrigin origin;
        QString remotePath;
        std::function<void(bool)> done;
        QPointer<ftp::RemoteSession> session;
        bool started = false;
        quint64 id = 0;
    };
    using StoreBacks = std::list<StoreBackRequest>;

    void buildWindow();
    void buildFileList();
    void layOutWindow();
    void connectControls();
    void buildDeleteDialog();
    void showInMode(Mode mode);
    void setState(ConnectionState state);
    void setConnectedControls(bool connected);
    void fillSiteList();
    void log(const QString& text, const QColor& colour = Qt::black, int style = 0);
    // The command runner: logs, runs one job of the session with the gauge, logs the outcome,
    // then hands the ended job to after (also after a failure).
    void run(ftp::RemoteJob* job, AfterJob after);
    void onProgress(std::int64_t bytes);
    // False (after telling the user) when no session can be had for the connection settings.
    bool prepareSession();
    void attachSession();
    // The connections' questions, asked with boxes that do not wait: the session stands still
    // until the answer.
    void askTrust(const ftp::RemoteEndpoint& endpoint, const ftp::ServerIdentity& identity,
                  ftp::RemoteSession::TrustAnswer answer) override;
    void askPassphrase(const ftp::RemoteEndpoint& endpoint, const QString& keyFile, bool again,
                       ftp::RemoteSession::PassphraseAnswer answer) override;
    void withdraw() override { withdrawQuestion(); }
    void withdrawQuestion();
    void sessionOpened(const std::string& directory);
    void sessionClosed();
    void updateKeepAlive();
    void showDirectory(const std::string& directory);
    void listFolder();
    void changeFolderTo(const std::string& folder);
    void startDisconnect(std::function<void()> then = {});
    void showListing(const ftp::RemoteListing& listing);
    // The name to send for the file name field: the listed name's bytes when it names a listed
    // item, else the text in the server's apparent coding.
    std::string rawFileName() const;
    // done gets whether the file was stored and, when not, why.
    void upload(const ftp::RemoteOrigin& origin, std::function<void(bool, const QString&)> done);
    QString notStoredMessage(const ftp::RemoteOrigin& origin, const QString& reason) const;
    void showStoreBackDialog(const StoreBackRequest& request, bool connectHere);
    // Starts the stores that wait for "Połącz".
    void startWaitingStoreBacks();
    void startStoreBack(StoreBacks::iterator request);
    // The request of an id; end() once it has ended.
    StoreBacks::iterator storeBackOf(quint64 id);
    void storeBackEnded(StoreBacks::iterator request, bool stored);
    void adoptSession(ftp::RemoteSession* session, const ftp::RemoteOrigin& origin);
    void endStoreBack(StoreBacks::iterator request, bool stored);
    // Tells that the window's requests are over.
    void becomeIdle();
    void deleteChosenFile();

    Prompts& prompts_;
    std::function<void()> withdraw_; // closes the question box still open
    ftp::StoredPasswords* passwords_ = nullptr;
    bool storedPassphraseTried_ = false; // the keyring's passphrase was given to the key
    QPointer<ftp::RemoteConnections> connections_;
    FtpOptionsDialog& options_;
    FtpSitesDialog& siteDialog_;
    QString workingFolder_;
    RemoteDocumentCallbacks documents_;
    QPointer<ftp::RemoteSession> session_;
    ftp::RemoteProtocol sessionProtocol_ = ftp::RemoteProtocol::Ftp;
    // The connection as documents' origins name it: the address, the port as the settings give
    // it (or the site's), the login.
    std::string host_;
    std::string port_;
    std::string login_;
    bool open_ = false;
    bool linkUp_ = false; // the session's connection, as it last reported it
    int runningJobs_ = 0;
    StoreBacks storeBacks_;
    quint64 lastStoreBack_ = 0;
    FtpStatusWindow* status_;
    StoreBackDialog* storeBack_;

    Mode mode_ = Mode::Open;
    ConnectionState state_ = ConnectionState::NotConnected;
    std::string currentDirectory_;
    ftp::RemoteListing listing_;
    std::int64_t lastFileSize_ = 0;
    bool logging_ = true;
    bool shownBefore_ = false;
    QElapsedTimer progressClock_;

    QLineEdit* path_;
    QLabel* pathLabel_;
    QLabel* lookInLabel_;
    QComboBox* lookIn_;
    QToolButton* up_;
    QToolButton* refresh_;
    QPushButton* connect_;
    QPushButton* disconnect_;
    SignalLamps* lamps_;
    QListWidget* files_;
    QLineEdit* fileName_;
    QPushButton* action_;
    QComboBox* sites_;
    QPushButton* optionsButton_;
    QPushButton* statusButton_;
    QPushButton* commands_;
    QMenu* commandsMenu_;
    QPushButton* cancel_;
    QLabel* stateLabel_;
    QProgressBar* gauge_;
    QPushButton* abort_;
    QDialog* deleteDialog_ = nullptr;
    QListWidget* deleteList_ = nullptr;
};

} // namespace wertan
