/*
 * Browses a folder on an FTP or SFTP server through an ftp::RemoteSession taken from
 * ftp::RemoteConnections, opens a remote file into a document or saves the active document there,
 * and stores edited documents back to the site they came from. Every remote request goes through
 * run(), which counts running jobs, logs the outcome to the FtpStatusWindow, drives the progress
 * gauge and then calls the given continuation; once no job runs and no store-back is queued,
 * idle() is emitted. The user's connection lives in open_, linkUp_ and session_, with host_,
 * port_, login_ and sessionProtocol_ copied from the resolved endpoint so the origins of opened
 * files name it. Store-backs wait in storeBacks_ under increasing ids, so continuations look their
 * request up again instead of holding an iterator. The window also answers the sessions' trust and
 * passphrase questions, one at a time, each withdrawable through withdraw_.
 */
#include "ftp/ui/remote_browser_window.h"

#include "ftp/private_files.h"
#include "ftp/remote_session.h"
#include "ftp/sftp_connection.h"
#include "ftp/site_endpoints.h"
#include "ftp/stored_passwords.h"
#include "ftp/ui/ftp_options_dialog.h"
#include "ftp/ui/ftp_sites_dialog.h"
#include "ftp/ui/ftp_status_window.h"
#include "ftp/ui/signal_lamps.h"
#include "ftp/ui/store_back_dialog.h"
#include "platform/later_questions.h"
#include "platform/prompts.h"
#include "text/win1250.h"
#include "widgets/ui_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace wertan {

using ftp::RemoteItemKind;

namespace {

// Item data roles: the name's raw server bytes, kept beside the decoded display text so commands
// send the exact name back, and the RemoteItemKind stored as an int.
constexpr int kRawNameRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
// Progress updates reach the gauge at most once per 200 ms (see onProgress).
constexpr qint64 kProgressIntervalMs = 200;

// The pictures of the file view: folders, the parent folder, and a sheet with the kind's label.
QIcon itemIcon(RemoteItemKind kind) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Folders and the parent folder share the folder drawing; the parent folder adds an upward
    // arrow on top of it.
    if (kind == RemoteItemKind::Folder || kind == RemoteItemKind::ParentFolder) {
        p.setPen(QColor(150, 110, 20));
        p.setBrush(QColor(240, 200, 80));
        p.drawRoundedRect(QRectF(2, 6, 12, 6), 2, 2);
        p.drawRoundedRect(QRectF(2, 9, 28, 19), 2, 2);
        if (kind == RemoteItemKind::ParentFolder) {
            p.setPen(QPen(QColor(60, 60, 60), 2.5));
            p.drawLine(QPointF(16, 24), QPointF(16, 13));
            p.drawLine(QPointF(11, 17), QPointF(16, 12));
            p.drawLine(QPointF(21, 17), QPointF(16, 12));
        }
        return QIcon(pixmap);
    }
    p.setPen(QColor(110, 110, 110));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 2.5, 19, 27));
    struct Label {
        const char* text;
        QColor colour;
    };
    Label label{nullptr, QColor()};
    switch (kind) {
    case RemoteItemKind::PhpFile:
        label = {"PHP", QColor(110, 90, 170)};
        break;
    case RemoteItemKind::HtmlFile:
        label = {"HTM", QColor(220, 90, 30)};
        break;
    case RemoteItemKind::TextFile:
        label = {"TXT", QColor(90, 90, 90)};
        break;
    case RemoteItemKind::IncludeFile:
        label = {"INC", QColor(40, 130, 60)};
        break;
    case RemoteItemKind::SqlFile:
        label = {"SQL", QColor(30, 100, 190)};
        break;
    // Every other kind gets no label and falls through to the plain sheet with ruled lines below.
    default:
        break;
    }
    if (label.text) {
        p.fillRect(QRectF(2, 13, 28, 10), label.colour);
        QFont font = p.font();
        font.setPixelSize(9);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(2, 13, 28, 10), Qt::AlignCenter, QString::fromLatin1(label.text));
    } else {
        p.setPen(QColor(170, 170, 170));
        for (int y = 8; y < 26; y += 4)
            p.drawLine(10, y, 22, y);
    }
    return QIcon(pixmap);
}

// Pure ASCII reads the same in either encoding, so it never counts as UTF-8; otherwise the name
// counts as UTF-8 when ftp::displayName decodes it to a different text than Windows-1250 decoding
// does.
bool looksUtf8(const std::string& raw) {
    if (std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    return ftp::displayName(raw) != fromWin1250(raw);
}

} // namespace

RemoteBrowserWindow::RemoteBrowserWindow(Prompts& prompts, ftp::RemoteConnections& connections,
                                         FtpOptionsDialog& options, FtpSitesDialog& sites,
                                         QString workingFolder, RemoteDocumentCallbacks documents,
                                         QWidget* parent)
    : QDialog(parent), prompts_(prompts), connections_(&connections), options_(options), siteDialog_(sites),
      workingFolder_(std::move(workingFolder)), documents_(std::move(documents)) {
    setObjectName(QStringLiteral("FormFtpReceive"));
    // Both helper windows are children of this dialog, created before the widgets so the
    // constructor's connections below can reach them.
    status_ = new FtpStatusWindow(prompts_, this);
    storeBack_ = new StoreBackDialog(this);
    buildWindow();
    buildDeleteDialog();

    // This window answers the sessions' questions (askTrust, askPassphrase); the destructor takes
    // itself off again.
    connections.setQuestions(this);
    // Everything the sessions do goes to the status window, the documents' stores too.
    connect(&connections, &ftp::RemoteConnections::logLine, this, [this](const QString& line) { log(line); });

    // While any job runs, cancelling only asks for an abort; with none running, each request still
    // waiting for "Połącz" is ended as not stored, which calls its done(false).
    connect(storeBack_, &StoreBackDialog::cancelRequested, this, [this] {
        if (runningJobs_ > 0) {
            requestAbort();
            return;
        }
        // Stores still waiting for "Połącz" are not made.
        for (auto it = storeBacks_.begin(); it != storeBacks_.end();) {
            // The next position is taken before the call because endStoreBack erases the element
            // it is given.
            const auto next = std::next(it);
            if (!it->started) endStoreBack(it, false);
            it = next;
        }
    });
    connect(storeBack_->connectButton(), &QPushButton::clicked, this, [this] {
        // The button is disabled before the waiting stores start, and startStoreBack marks each
        // request started, so no request starts twice.
        storeBack_->connectButton()->setEnabled(false);
        startWaitingStoreBacks();
    });
    connect(&options_, &FtpOptionsDialog::confirmed, this, [this] {
        // New settings take effect at once on an open connection.
        if (!open_ || busy()) return;
        // Reconnecting is a disconnect whose continuation connects again, so the new settings are
        // resolved afresh in prepareSession.
        startDisconnect([this] { connectToServer(); });
    });
    connect(&siteDialog_, &FtpSitesDialog::sitesChanged, this, [this] {
        // Only refilled while shown; showInMode refills the list on each showing anyway.
        if (isVisible()) fillSiteList();
    });
}

RemoteBrowserWindow::~RemoteBrowserWindow() {
    // The sessions' signals and questions reach this window no more while its members go.
    if (session_) session_->disconnect(this);
    if (connections_) connections_->setQuestions(nullptr);
    // A pending question's answer callback captures this, so it is withdrawn before the members
    // go.
    withdrawQuestion();
}

void RemoteBrowserWindow::setRequestTimeout(std::chrono::milliseconds timeout) {
    // Does nothing when the window has no connections object.
    if (connections_) connections_->setRequestTimeout(timeout);
}

void RemoteBrowserWindow::buildWindow() {
    pathLabel_ = new QLabel(QStringLiteral("Aktualna ścieżka:"), this);
    path_ = new QLineEdit(QStringLiteral("(Brak ścieżki)"), this);
    path_->setObjectName(QStringLiteral("EditPath"));
    pathLabel_->setBuddy(path_);
    path_->setReadOnly(true);
    lookInLabel_ = new QLabel(QStringLiteral("Szukaj w:"), this);
    lookIn_ = new QComboBox(this);
    lookIn_->setObjectName(QStringLiteral("ComboBoxDirs"));
    lookIn_->setAccessibleName(QStringLiteral("Szukaj w"));
    lookIn_->setMinimumWidth(180);
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("BtnUp"));
    up_->setAccessibleName(QStringLiteral("Katalog wyżej"));
    up_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    setHint(up_, QStringLiteral("Przenosi o jeden poziom wyżej w hierarchii katalogów serwera."));
    refresh_ = new QToolButton(this);
    refresh_->setObjectName(QStringLiteral("BtnRefresh"));
    refresh_->setText(QStringLiteral("Odśwież"));
    setHint(refresh_, QStringLiteral("Odśwież|Odświeża widok plików i katalogów serwera."));

    connect_ = new QPushButton(QStringLiteral("Połącz"), this);
    connect_->setObjectName(QStringLiteral("BtnConnect"));
    setHint(connect_, QStringLiteral("Rozpoczyna połączenie z serwerem FTP."));
    disconnect_ = new QPushButton(QStringLiteral("Rozłącz"), this);
    disconnect_->setObjectName(QStringLiteral("BtnDisconnect"));
    setHint(disconnect_, QStringLiteral("Kończy połączenie z serwerem FTP."));
    lamps_ = new SignalLamps(this);

    // The file list is built before layOutWindow, which places files_ along with the other
    // widgets.
    buildFileList();

    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(QStringLiteral("EditFileName"));
    fileName_->setAccessibleName(QStringLiteral("Nazwa pliku"));
    action_ = new QPushButton(QStringLiteral("Otwórz"), this);
    action_->setObjectName(QStringLiteral("BtnAction"));
    action_->setEnabled(false);
    // Return in the window runs the action button, which is "Otwórz" or "Zapisz" depending on the
    // mode.
    action_->setDefault(true);

    sites_ = new QComboBox(this);
    sites_->setObjectName(QStringLiteral("ComboBoxServers"));
    sites_->setAccessibleName(QStringLiteral("Serwer FTP"));
    sites_->setMinimumWidth(160);
    optionsButton_ = new QPushButton(QStringLiteral("Opcje"), this);
    optionsButton_->setObjectName(QStringLiteral("BtnOptions"));
    statusButton_ = new QPushButton(QStringLiteral("Pokaż status"), this);
    statusButton_->setObjectName(QStringLiteral("BtnStatus"));
    commands_ = new QPushButton(QStringLiteral("Komendy FTP"), this);
    commands_->setObjectName(QStringLiteral("BtnCommands"));
    commandsMenu_ = new QMenu(commands_);
    commandsMenu_->addAction(QStringLiteral("Utwórz katalog..."), this, &RemoteBrowserWindow::makeFolder);
    commandsMenu_->addAction(QStringLiteral("Rozmiar pliku"), this, &RemoteBrowserWindow::askFileSize);
    commandsMenu_->addAction(QStringLiteral("Skasuj plik..."), this, &RemoteBrowserWindow::showDeleteDialog);
    commands_->setMenu(commandsMenu_);
    cancel_ = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel_->setObjectName(QStringLiteral("BtnCancel"));

    stateLabel_ = new QLabel(this);
    stateLabel_->setObjectName(QStringLiteral("LabelState"));
    stateLabel_->setMinimumWidth(100);
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge"));
    // The range 0..1000 matches onProgress's per-mille value, so the gauge moves in tenths of a
    // percent while the text shows whole percents.
    gauge_->setRange(0, 1000);
    gauge_->setValue(0);
    gauge_->setFormat(QStringLiteral("%p%"));
    abort_ = new QPushButton(QStringLiteral("Przerwij"), this);
    abort_->setObjectName(QStringLiteral("BtnAbort"));
    setHint(abort_, QStringLiteral("Przerywa przesyłanie pliku."));
    abort_->setEnabled(false);

    layOutWindow();

    // Lamp triples mean, across this file: (true,false,false) not connected, (true,true,false)
    // connecting, (false,false,true) connected, (false,true,false) disconnecting.
    setConnectedControls(false);
    lamps_->setLamps(true, false, false);
    setState(ConnectionState::NotConnected);

    connectControls();
    resize(720, 520);
}

// The folder's files as icons, with "Otwórz" and "Odśwież" in their context menu.
void RemoteBrowserWindow::buildFileList() {
    files_ = new QListWidget(this);
    files_->setObjectName(QStringLiteral("ListViewFiles"));
    files_->setAccessibleName(QStringLiteral("Pliki na serwerze"));
    files_->setViewMode(QListView::IconMode);
    files_->setIconSize(QSize(32, 32));
    files_->setGridSize(QSize(104, 64));
    files_->setResizeMode(QListView::Adjust);
    files_->setMovement(QListView::Static);
    files_->setWordWrap(true);
    files_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    files_->setMinimumSize(460, 260);
    files_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* openAction = new QAction(QStringLiteral("Otwórz"), files_);
    openAction->setStatusTip(QStringLiteral("Otwiera wskazany folder lub plik."));
    QFont bold = openAction->font();
    bold.setBold(true);
    openAction->setFont(bold);
    auto* refreshAction = new QAction(QStringLiteral("Odśwież"), files_);
    refreshAction->setStatusTip(QStringLiteral("Odświeża widok katalogu."));
    files_->addAction(openAction);
    files_->addAction(refreshAction);
    connect(refreshAction, &QAction::triggered, this, &RemoteBrowserWindow::refresh);
    connect(openAction, &QAction::triggered, this, [this] { openItem(files_->currentItem()); });
}

// The path row on top, the connection buttons and the files in the middle, the site row and
// the transfer's progress below.
void RemoteBrowserWindow::layOutWindow() {
    auto* top = new QHBoxLayout;
    top->addWidget(pathLabel_);
    top->addWidget(path_, 1);
    top->addWidget(lookInLabel_);
    top->addWidget(lookIn_);
    top->addWidget(up_);
    top->addWidget(refresh_);

    auto* left = new QVBoxLayout;
    left->addWidget(connect_);
    left->addWidget(disconnect_);
    left->addSpacing(8);
    left->addWidget(lamps_, 0, Qt::AlignHCenter);
    left->addStretch(1);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Nazwa pliku:"), this));
    nameRow->addWidget(fileName_, 1);
    nameRow->addWidget(action_);
    auto* middle = new QVBoxLayout;
    middle->addWidget(files_, 1);
    middle->addLayout(nameRow);

    auto* centre = new QHBoxLayout;
    centre->addLayout(left);
    centre->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Serwer FTP:"), this));
    bottom->addWidget(sites_);
    bottom->addWidget(optionsButton_);
    bottom->addWidget(statusButton_);
    bottom->addWidget(commands_);
    bottom->addStretch(1);
    bottom->addWidget(cancel_);

    auto* statusBar = new QHBoxLayout;
    auto* stateFrame = new QLabel(QStringLiteral("Status serwera:"), this);
    statusBar->addWidget(stateFrame);
    statusBar->addWidget(stateLabel_);
    statusBar->addSpacing(12);
    statusBar->addWidget(new QLabel(QStringLiteral("Postęp:"), this));
    statusBar->addWidget(gauge_, 1);
    statusBar->addWidget(abort_);

    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(centre, 1);
    column->addLayout(bottom);
    column->addLayout(statusBar);
}

void RemoteBrowserWindow::connectControls() {
    connect(connect_, &QPushButton::clicked, this, &RemoteBrowserWindow::connectToServer);
    connect(disconnect_, &QPushButton::clicked, this, &RemoteBrowserWindow::disconnectFromServer);
    connect(up_, &QToolButton::clicked, this, &RemoteBrowserWindow::goUp);
    connect(refresh_, &QToolButton::clicked, this, &RemoteBrowserWindow::refresh);
    connect(files_, &QListWidget::itemDoubleClicked, this, &RemoteBrowserWindow::openItem);
    connect(files_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // A RemoteItem built from the stored kind alone answers isFolder; only files copy their
        // name into the field, and folders leave it as it was.
        if (item && !ftp::RemoteItem{{}, RemoteItemKind(item->data(kKindRole).toInt())}.isFolder())
            fileName_->setText(item->text());
    });
    connect(fileName_, &QLineEdit::textChanged, this,
            [this](const QString& text) { action_->setEnabled(!text.isEmpty()); });
    connect(action_, &QPushButton::clicked, this, &RemoteBrowserWindow::runAction);
    connect(lookIn_, &QComboBox::activated, this, [this](int index) {
        if (index < 0) return;
        // The combo's item data holds the folder's raw bytes, so the change request uses the exact
        // server name rather than the decoded text.
        changeFolderTo(lookIn_->itemData(index).toByteArray().toStdString());
    });
    // Choosing a site applies it to the options at once; prepareSession later resolves the site
    // the options report as applied.
    connect(sites_, &QComboBox::activated, &options_, &FtpOptionsDialog::applySite);
    connect(optionsButton_, &QPushButton::clicked, &options_, &FtpOptionsDialog::open);
    connect(statusButton_, &QPushButton::clicked, this, [this] {
        status_->show();
        status_->raise();
    });
    connect(cancel_, &QPushButton::clicked, this, &RemoteBrowserWindow::cancel);
    connect(abort_, &QPushButton::clicked, this, &RemoteBrowserWindow::requestAbort);
}

void RemoteBrowserWindow::buildDeleteDialog() {
    deleteDialog_ = new QDialog(this);
    deleteDialog_->setObjectName(QStringLiteral("FormConfirmFtpDelete"));
    deleteDialog_->setWindowTitle(QStringLiteral("Skasuj plik z serwera ftp"));
    deleteList_ = new QListWidget(deleteDialog_);
    deleteList_->setObjectName(QStringLiteral("ListFiles"));
    deleteList_->setAccessibleName(QStringLiteral("Pliki bieżącego katalogu"));
    auto* ok = new QPushButton(QStringLiteral("OK"), deleteDialog_);
    ok->setObjectName(QStringLiteral("BtnOK"));
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), deleteDialog_);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(deleteDialog_);
    column->addWidget(new QLabel(QStringLiteral("Wybierz plik:"), deleteDialog_));
    column->addWidget(deleteList_, 1);
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &RemoteBrowserWindow::deleteChosenFile);
    connect(cancel, &QPushButton::clicked, this, [this] {
        deleteDialog_->hide();
        refresh();
    });
}

// ---- State and log --------------------------------------------------------------------------------

QString RemoteBrowserWindow::stateText() const {
    return stateLabel_->text();
}

void RemoteBrowserWindow::setState(ConnectionState state) {
    state_ = state;
    switch (state) {
    case ConnectionState::NotConnected:
        stateLabel_->setText(QStringLiteral("Niepołączony"));
        break;
    case ConnectionState::Connecting:
        stateLabel_->setText(QStringLiteral("Łączę..."));
        break;
    case ConnectionState::Connected:
        stateLabel_->setText(QStringLiteral("Połączony"));
        break;
    case ConnectionState::Disconnecting:
        stateLabel_->setText(QStringLiteral("Rozłączam..."));
        break;
    }
}

void RemoteBrowserWindow::setConnectedControls(bool connected) {
    // The site chooser and "Połącz" are usable only while disconnected; the folder controls,
    // "Rozłącz" and the commands only while connected.
    sites_->setEnabled(!connected);
    connect_->setEnabled(!connected);
    for (QWidget* w : std::initializer_list<QWidget*>{disconnect_, commands_, lookIn_, lookInLabel_, up_,
                                                      refresh_, path_, pathLabel_})
        w->setEnabled(connected);
}

void RemoteBrowserWindow::log(const QString& text, const QColor& colour, int style) {
    // logging_ is cleared by closeAtExit, after which nothing more reaches the status window.
    if (logging_) status_->appendLine(text, colour, FtpStatusWindow::Style(style));
}

void RemoteBrowserWindow::fillSiteList() {
    sites_->clear();
    sites_->addItems(siteDialog_.siteNames());
    const int current = siteDialog_.currentSiteIndex();
    // With an empty site list the index is -1, which clears the selection; only a real site is
    // applied to the options.
    sites_->setCurrentIndex(current);
    if (current >= 0) options_.applySite(current);
}

// ---- Showing ----------------------------------------------------------------------------------------

void RemoteBrowserWindow::showForOpening() {
    showInMode(Mode::Open);
}

void RemoteBrowserWindow::showForSaving() {
    showInMode(Mode::Save);
}

void RemoteBrowserWindow::showInMode(Mode mode) {
    mode_ = mode;
    // The connection libraries and "Gotowe" are logged once, on the first showing only.
    if (!shownBefore_) {
        shownBefore_ = true;
        // The libraries the connections run on: sockets and TLS, and SSH for SFTP.
        log(QStringLiteral("Połączenia: %1").arg(ftp::connectionLibraries()), Qt::black,
            FtpStatusWindow::BoldItalic);
        log(QStringLiteral("Gotowe"), Qt::black, FtpStatusWindow::Italic);
    }
    const bool open = mode == Mode::Open;
    setWindowTitle(open ? QStringLiteral("Otwórz z sieci...") : QStringLiteral("Zapisz w sieci..."));
    action_->setText(open ? QStringLiteral("Otwórz") : QStringLiteral("Zapisz"));
    // In save mode the field starts with the active document's name, when that callback is set.
    if (!open && documents_.activeDocumentName) fileName_->setText(documents_.activeDocumentName());
    const ftp::FtpOptions& settings = options_.connectionSettings();
    const bool autoConnect = open ? settings.connectWhenBrowsing : settings.connectWhenSaving;
    fillSiteList();
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    // Auto-connect only when not already connected; the window stays disabled until the delayed
    // connect has started, so no other command can run before it.
    if (!open_ && autoConnect) {
        setEnabled(false);
        QTimer::singleShot(autoConnectDelayMs, this, [this] {
            connectToServer();
            setEnabled(true);
        });
    }
}

// ---- The session ------------------------------------------------------------------------------------

bool RemoteBrowserWindow::prepareSession() {
    // Resolves the settings, the applied site and the site list into an endpoint and asks
    // connections_ for its session; any failure logs the error, shows it and returns false.
    if (!connections_) return false;
    QString error;
    const std::optional<ftp::ResolvedConnection> resolved =
        ftp::resolveConnection(options_.connectionSettings(), options_.passive(), siteDialog_.sites().sites(),
                               options_.appliedSite(), nullptr, &error);
    // A failed resolution leaves session null with error already filled, so both failures share
    // the branch below.
    ftp::RemoteSession* session = resolved ? connections_->session(resolved->endpoint, &error) : nullptr;
    if (!session) {
        log(error, Qt::red);
        prompts_.error(error);
        return false;
    }
    // The connection as documents' origins name it.
    host_ = resolved->endpoint.host;
    port_ = resolved->port;
    login_ = resolved->endpoint.login;
    sessionProtocol_ = resolved->endpoint.protocol;
    // Switching to another session detaches the old one: its signals stop reaching this window and
    // it is no longer marked in use, so it keeps no keep-alive for this window.
    if (session != session_) {
        if (session_) {
            session_->disconnect(this);
            connections_->setInUse(session_, false);
        }
        session_ = session;
        // linkUp_ starts from the new session's own state, so connectionChanged reports only a
        // real drop.
        linkUp_ = session_->connected();
        attachSession();
    }
    return true;
}

void RemoteBrowserWindow::attachSession() {
    connect(session_.data(), &ftp::RemoteSession::connectionChanged, this, [this](bool up) {
        // A drop is reported only when the link was up and the user's session is open; open_ is
        // not cleared here, and the logged text tells the user the next command reconnects.
        const bool dropped = !up && linkUp_ && open_;
        linkUp_ = up;
        if (dropped)
            log(QStringLiteral(
                    "Połączenie z serwerem zostało przerwane; następne polecenie połączy ponownie."),
                Qt::black, FtpStatusWindow::Italic);
    });
}

void RemoteBrowserWindow::withdrawQuestion() {
    if (!withdraw_) return;
    // withdraw_ is emptied before the call, so anything the call reaches that reads or sets
    // withdraw_ finds no stale function.
    const std::function<void()> withdraw = std::move(withdraw_);
    withdraw_ = nullptr;
    withdraw();
}

void RemoteBrowserWindow::askTrust(const ftp::RemoteEndpoint& endpoint, const ftp::ServerIdentity& identity,
                                   ftp::RemoteSession::TrustAnswer answer) {
    // Only one question is pending at a time: a new one withdraws the one before it.
    withdrawQuestion();
    log(QStringLiteral("Połączenie czeka na odpowiedź w sprawie tożsamości serwera."), Qt::black,
        FtpStatusWindow::Italic);
    withdraw_ = confirmLater(
        prompts_, ftp::trustQuestion(fromWin1250(endpoint.host), identity), Buttons::YesNoDefaultNo,
        [this, fingerprint = QString::fromStdString(identity.fingerprint), answer](Answer given) {
            withdraw_ = nullptr;
            const bool accepted = given == Answer::Yes;
            log((accepted ? QStringLiteral("Zaufano serwerowi, odcisk SHA-256 %1")
                          : QStringLiteral("Odrzucono tożsamość serwera, odcisk SHA-256 %1"))
                    .arg(fingerprint),
                accepted ? Qt::black : Qt::red);
            answer(accepted);
        });
}

void RemoteBrowserWindow::askPassphrase(const ftp::RemoteEndpoint&, const QString& keyFile, bool again,
                                        ftp::RemoteSession::PassphraseAnswer answer) {
    withdrawQuestion();
    const auto ask = [this, keyFile, again, answer] {
        const QString prompt = again ? QStringLiteral("Hasło nie pasuje do klucza %1. Podaj je ponownie:")
                                     : QStringLiteral("Klucz %1 jest zaszyfrowany. Podaj jego hasło:");
        withdraw_ = inputSecretLater(prompts_, QStringLiteral("Hasło klucza SSH"), prompt.arg(keyFile),
                                     [this, keyFile, answer](std::optional<QString> given) {
                                         withdraw_ = nullptr;
                                         // Kept in the keyring for the next login.
                                         if (given && passwords_)
                                             passwords_->rememberPassphrase(keyFile, *given);
                                         answer(std::move(given));
                                     });
    };
    // Without a keyring the user is always asked.
    if (!passwords_) {
        ask();
        return;
    }
    // A retry after the remembered passphrase was tried means that passphrase failed, so it is
    // forgotten from the keyring before asking the user.
    if (again && storedPassphraseTried_) {
        // The remembered passphrase no longer opens the key.
        storedPassphraseTried_ = false;
        passwords_->forgetPassphrase(keyFile);
    }
    if (again) {
        ask();
        return;
    }
    // On a first attempt the keyring is read; a stored passphrase is sent without asking, and
    // storedPassphraseTried_ records that so a following failure forgets it.
    passwords_->readPassphrase(keyFile, this, [this, ask, answer](std::optional<QString> stored) {
        storedPassphraseTried_ = stored.has_value();
        if (stored)
            answer(std::move(stored));
        else
            ask();
    });
}

void RemoteBrowserWindow::run(ftp::RemoteJob* job, AfterJob after) {
    using Kind = ftp::RemoteJob::Kind;
    // The progress clock is invalidated so the first progress report of this job always reaches
    // the gauge.
    log(QStringLiteral("Wykonuję polecenie: żądanie"));
    progressClock_.invalidate();
    gauge_->setValue(0);
    storeBack_->gauge()->setValue(0);
    // Only transfers can be aborted: Get, Put and List enable "Przerwij".
    const bool transfer = job->kind() == Kind::Get || job->kind() == Kind::Put || job->kind() == Kind::List;
    abort_->setEnabled(transfer);
    // runningJobs_ counts jobs from here until their done handler ends; busy() and becomeIdle
    // depend on it.
    ++runningJobs_;
    connect(job, &ftp::RemoteJob::progress, this, [this](qint64 bytes) { onProgress(bytes); });
    connect(job, &ftp::RemoteJob::done, this, [this, job, after = std::move(after)] {
        abort_->setEnabled(false);
        if (!job->reply.isEmpty()) log(QStringLiteral("Ostatnia odpowiedź: '%1'").arg(job->reply));
        if (job->succeeded()) {
            log(QStringLiteral("Polecenie - Wykonano"), Qt::darkGreen, FtpStatusWindow::Bold);
        } else {
            log(QStringLiteral("Wykonanie polecenia nie powiodło się!!!"), Qt::red, FtpStatusWindow::Bold);
            log(QStringLiteral("Błąd: %1").arg(job->error()), Qt::red, FtpStatusWindow::Bold);
        }
        // A failure that cost the connection (and its one new attempt) ends the user's session.
        const bool lost =
            !job->succeeded() && open_ && session_ && !session_->connected() && job->kind() != Kind::Connect;
        if (lost) sessionClosed();
        if (after) after(*job);
        // idle() waits for both counts: a store-back whose upload has finished but is still
        // disconnecting keeps the window from becoming idle.
        if (--runningJobs_ == 0 && storeBacks_.empty()) becomeIdle();
    });
}

void RemoteBrowserWindow::onProgress(std::int64_t bytes) {
    // Example: lastFileSize_ 5000 and 1250 bytes give 1250*1000/5000 = 250, shown as 25%; an
    // unknown size (0) leaves the gauge at 0, and std::min caps it at 1000 when more bytes arrive
    // than the size said.
    if (progressClock_.isValid() && progressClock_.elapsed() < kProgressIntervalMs) return;
    progressClock_.start();
    const int value = lastFileSize_ > 0 ? int(std::min<std::int64_t>(1000, bytes * 1000 / lastFileSize_)) : 0;
    // While the store-back dialog is shown, progress goes to its gauge instead of the browser's.
    QProgressBar* gauge = storeBack_->isVisible() ? storeBack_->gauge() : gauge_;
    gauge->setValue(value);
    gauge->setToolTip(QStringLiteral("%1 z %2 bajtów").arg(bytes).arg(lastFileSize_));
}

void RemoteBrowserWindow::requestAbort() {
    // With no job running there is nothing to abort, and nothing is logged.
    if (runningJobs_ == 0) return;
    log(QStringLiteral("Przerwanie na życzenie użytkownika"), Qt::red, FtpStatusWindow::Bold);
    // A store under way runs on its own site's session, which may not be the browser's.
    for (const StoreBackRequest& request : storeBacks_)
        if (request.started && request.session && request.session != session_ && request.session->busy())
            request.session->cancelTransfer();
    if (session_ && session_->busy()) session_->cancelTransfer();
}

void RemoteBrowserWindow::sessionOpened(const std::string& directory) {
    // open_ is set first; updateKeepAlive at the end reads it to mark the session in use.
    open_ = true;
    log(QStringLiteral("_________ Początek połączenia _________"), Qt::black, FtpStatusWindow::Bold);
    log(QStringLiteral("Sesja połączona, błąd = 0"), Qt::black, FtpStatusWindow::Italic);
    setConnectedControls(true);
    lamps_->setLamps(false, false, true);
    setState(ConnectionState::Connected);
    showDirectory(directory);
    updateKeepAlive();
}

void RemoteBrowserWindow::sessionClosed() {
    // Guarded so a session closed twice (a lost connection, then a disconnect) is logged and reset
    // once.
    if (!open_) return;
    open_ = false;
    log(QStringLiteral("Sesja zamknięta, błąd = 0"), Qt::black, FtpStatusWindow::Italic);
    log(QStringLiteral("__________ Koniec połączenia __________"), Qt::black, FtpStatusWindow::Bold);
    setConnectedControls(false);
    lamps_->setLamps(true, false, false);
    setState(ConnectionState::NotConnected);
    // The listing view is emptied; listing_ and currentDirectory_ keep their last values.
    files_->clear();
    updateKeepAlive();
}

// A keep-alive while the window is open keeps the server from dropping the idle connection the
// user is browsing with.
void RemoteBrowserWindow::updateKeepAlive() {
    if (!session_ || !connections_) return;
    // The session is marked in use only while the user's session is open and the window is
    // visible; show, hide, open and close each call this.
    connections_->setInUse(session_, open_ && isVisible());
}

void RemoteBrowserWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    updateKeepAlive();
}

void RemoteBrowserWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    updateKeepAlive();
}

void RemoteBrowserWindow::showDirectory(const std::string& directory) {
    // currentDirectory_ keeps the raw server bytes; the path field and the log show the decoded
    // form.
    currentDirectory_ = directory;
    const QString shown = ftp::displayName(directory);
    path_->setText(shown);
    log(QStringLiteral("Katalog: \"%1\"").arg(shown), Qt::red, FtpStatusWindow::Bold);
}

// ---- Connecting -------------------------------------------------------------------------------------

void RemoteBrowserWindow::connectToServer() {
    // Ignored while a request runs or a session is already open.
    if (busy() || open_) return;
    connect_->setEnabled(false);
    lamps_->setLamps(true, true, false);
    // A failed preparation has already shown its error, so only the controls and lamps are put
    // back.
    if (!prepareSession()) {
        lamps_->setLamps(true, false, false);
        connect_->setEnabled(true);
        setState(ConnectionState::NotConnected);
        return;
    }
    setState(ConnectionState::Connecting);
    run(session_->connectToServer(), [this](ftp::RemoteJob& job) {
        if (!job.succeeded()) {
            lamps_->setLamps(true, false, false);
            connect_->setEnabled(true);
            setState(ConnectionState::NotConnected);
            prompts_.message(job.error());
            return;
        }
        // The connect job reports the starting folder, which is shown before the first listing is
        // requested.
        sessionOpened(job.directory);
        listFolder();
    });
}

// Called only while open_, which only sessionOpened sets after session_ is attached; then runs
// after the session is marked closed, whether or not the disconnect succeeded.
void RemoteBrowserWindow::startDisconnect(std::function<void()> then) {
    disconnect_->setEnabled(false);
    lamps_->setLamps(false, true, false);
    setState(ConnectionState::Disconnecting);
    run(session_->disconnectFromServer(), [this, then = std::move(then)](ftp::RemoteJob&) {
        // A session that could not say goodbye has dropped its connection: either way it is closed.
        sessionClosed();
        if (then) then();
    });
}

void RemoteBrowserWindow::disconnectFromServer() {
    // Ignored while a request runs or when no session is open.
    if (busy() || !open_) return;
    startDisconnect();
}

void RemoteBrowserWindow::emergencyDisconnect() {
    // A request hangs or takes too long: both connections are dropped at once.
    if (runningJobs_ > 0)
        log(QStringLiteral("Awaryjne przerwanie połączenia"), Qt::red, FtpStatusWindow::Bold);
    // The user's session is marked closed first; then the browser's session and every other
    // session a store-back uses are aborted.
    sessionClosed();
    if (session_) session_->abort();
    for (const StoreBackRequest& request : storeBacks_)
        if (request.session && request.session != session_) request.session->abort();
}

void RemoteBrowserWindow::cancel() {
    // With jobs running, "Anuluj" acts as "Przerwij" and the window stays.
    if (runningJobs_ > 0) {
        requestAbort();
        return;
    }
    const ftp::FtpOptions& settings = options_.connectionSettings();
    // The connection ends on closing only when neither automatic-connect setting is on; otherwise
    // it stays open while the window is hidden.
    if (!settings.connectWhenBrowsing && !settings.connectWhenSaving && open_) startDisconnect();
    hide();
}

void RemoteBrowserWindow::closeAtExit() {
    // Logging stops first, so the ends below write nothing to the status window.
    logging_ = false;
    // Saves still waiting are not made: their documents stay changed.
    for (auto it = storeBacks_.begin(); it != storeBacks_.end();) {
        const auto next = std::next(it);
        endStoreBack(it, false);
        it = next;
    }
    // The program does not wait for the network while it ends: the servers see the connections close.
    if (connections_) connections_->dropAll();
    open_ = false;
}

// ---- Listing and navigation -------------------------------------------------------------------------

void RemoteBrowserWindow::listFolder() {
    run(session_->list(), [this](ftp::RemoteJob& job) {
        // On failure the previous listing stays in view and only the log shows the error.
        if (!job.succeeded()) return;
        showDirectory(job.directory);
        showListing(job.listing);
    });
}

void RemoteBrowserWindow::refresh() {
    if (busy() || !open_) return;
    listFolder();
}

void RemoteBrowserWindow::changeFolderTo(const std::string& folder) {
    if (busy() || !open_) return;
    // The folder is listed even when the change failed, as long as the session is still open; a
    // successful listing shows the folder the server reports.
    run(session_->changeFolder(folder), [this](ftp::RemoteJob& job) {
        if (job.succeeded()) showDirectory(job.directory);
        if (open_) listFolder();
    });
}

void RemoteBrowserWindow::showListing(const ftp::RemoteListing& listing) {
    listing_ = listing;
    // "Szukaj w:" shows the folder the browser is in, then the folders below it ("." and ".." of
    // the listing are no folders to look in).
    lookIn_->clear();
    // The first entry is the current folder itself, so index 0 selects it; each entry carries the
    // raw bytes for changeFolderTo.
    lookIn_->addItem(ftp::displayName(currentDirectory_), QByteArray::fromStdString(currentDirectory_));
    for (const std::string& folder : listing_.folders)
        if (folder != "." && folder != "..")
            lookIn_->addItem(ftp::displayName(folder), QByteArray::fromStdString(folder));
    lookIn_->setCurrentIndex(0);
    files_->clear();
    for (const ftp::RemoteItem& item : listing_.items) {
        // Each item keeps its raw name and kind beside the decoded text, for openItem and
        // rawFileName.
        auto* entry = new QListWidgetItem(itemIcon(item.kind), ftp::displayName(item.name), files_);
        entry->setData(kRawNameRole, QByteArray::fromStdString(item.name));
        entry->setData(kKindRole, int(item.kind));
    }
}

void RemoteBrowserWindow::goUp() {
    changeFolderTo("..");
}

void RemoteBrowserWindow::openItem(QListWidgetItem* item) {
    if (!item || busy() || !open_) return;
    const auto kind = RemoteItemKind(item->data(kKindRole).toInt());
    if (kind == RemoteItemKind::ParentFolder) {
        // The selection is cleared so the parent entry is not left selected in the new folder's
        // listing.
        files_->clearSelection();
        goUp();
    } else if (kind == RemoteItemKind::Folder) {
        changeFolderTo(item->data(kRawNameRole).toByteArray().toStdString());
    } else {
        // A file: its name goes to the field, and opening opens it (saving still takes the button).
        fileName_->setText(item->text());
        if (mode_ == Mode::Open) openRemoteFile();
    }
}

// Maps the typed name back to server bytes: an exact display match in the listing returns that
// item's bytes; otherwise it is encoded as UTF-8 if any listed name or the current folder looks
// UTF-8, else as Windows-1250. Example: a folder "/www" holding only ASCII names sends a typed
// "żółw.txt" in Windows-1250.
std::string RemoteBrowserWindow::rawFileName() const {
    const QString text = fileName_->text();
    bool utf8 = false;
    for (const ftp::RemoteItem& item : listing_.items) {
        if (ftp::displayName(item.name) == text) return item.name;
        utf8 = utf8 || looksUtf8(item.name);
    }
    if (utf8 || looksUtf8(currentDirectory_)) return text.toUtf8().toStdString();
    return toWin1250(text);
}

// ---- Open and save ----------------------------------------------------------------------------------

void RemoteBrowserWindow::runAction() {
    if (mode_ == Mode::Open)
        openRemoteFile();
    else
        saveToServer();
}

void RemoteBrowserWindow::openRemoteFile() {
    if (busy() || fileName_->text().isEmpty()) return;
    if (!open_) {
        prompts_.message(
            QStringLiteral("Brak połączenia z serwerem FTP: najpierw użyj przycisku \"Połącz\"."));
        return;
    }
    const std::string raw = rawFileName();
    const QString remotePath = ftp::displayName(ftp::remotePathFor(currentDirectory_, raw));
    ftp::RemoteOrigin origin =
        ftp::originFor(host_, port_, login_, currentDirectory_, raw, remotePath, workingFolder_);
    origin.protocol = sessionProtocol_;
    // originFor leaves localCopy empty when the name cannot become a local file name, and then
    // nothing is fetched.
    if (origin.localCopy.isEmpty()) {
        prompts_.error(QStringLiteral("Nie można otworzyć pliku \"%1\": ta nazwa nie może być nazwą pliku.")
                           .arg(fileName_->text()));
        return;
    }
    QString error;
    // The local copy's folder is made before any transfer, so the download has somewhere to go.
    if (!ftp::ensurePrivateFolder(QFileInfo(origin.localCopy).path(), &error)) {
        prompts_.error(error);
        return;
    }
    lastFileSize_ = 0;
    // The size first, for the gauge; a server that cannot tell it still gives the file.
    run(session_->fileSize(raw), [this, raw, origin, remotePath](ftp::RemoteJob& sized) {
        if (sized.succeeded()) lastFileSize_ = sized.size;
        // run's done handler may already have closed the session when the size request cost the
        // connection, so the get is not started then.
        if (!open_) {
            prompts_.message(QStringLiteral("Nie można otworzyć pliku!"));
            return;
        }
        run(session_->get(raw, origin.localCopy), [this, origin, remotePath](ftp::RemoteJob& fetched) {
            if (!fetched.succeeded()) {
                prompts_.message(QStringLiteral("Nie można otworzyć pliku!"));
                return;
            }
            // The window is hidden before the document opens; the disconnect after opening follows
            // only when that setting is on.
            hide();
            if (documents_.openDocument) documents_.openDocument(origin, remotePath);
            if (open_ && options_.connectionSettings().disconnectAfterOpening) startDisconnect();
        });
    });
}

// A failed store back: the file's whole remote path, its server and why, as the server or the
// system said it.
QString RemoteBrowserWindow::notStoredMessage(const ftp::RemoteOrigin& origin, const QString& reason) const {
    return QStringLiteral("Nie można zapisać pliku %1 na serwerze %2.\n%3")
        .arg(ftp::displayName(origin.remoteFile), fromWin1250(origin.host), reason);
}

void RemoteBrowserWindow::upload(const ftp::RemoteOrigin& origin,
                                 std::function<void(bool, const QString&)> done) {
    // The local copy's size is the gauge's 100% for the upload.
    lastFileSize_ = QFileInfo(origin.localCopy).size();
    run(session_->put(origin.localCopy, origin.remoteFile), [this,
                                                             done = std::move(done)](ftp::RemoteJob& job) {
        if (!job.succeeded())
            log(QStringLiteral("Nie zapisano pliku: %1").arg(job.error()), Qt::red, FtpStatusWindow::Bold);
        // done receives success and the job's error text, which notStoredMessage shows on failure.
        done(job.succeeded(), job.error());
    });
}

void RemoteBrowserWindow::saveToServer() {
    if (busy() || fileName_->text().isEmpty()) return;
    if (!open_) {
        prompts_.message(
            QStringLiteral("Brak połączenia z serwerem FTP: najpierw użyj przycisku \"Połącz\"."));
        return;
    }
    const std::string raw = rawFileName();
    const QString remotePath = ftp::displayName(ftp::remotePathFor(currentDirectory_, raw));
    ftp::RemoteOrigin origin =
        ftp::originFor(host_, port_, login_, currentDirectory_, raw, remotePath, workingFolder_);
    origin.protocol = sessionProtocol_;
    QString error;
    if (origin.localCopy.isEmpty()) {
        prompts_.error(QStringLiteral("Nie można zapisać pliku \"%1\": ta nazwa nie może być nazwą pliku.")
                           .arg(fileName_->text()));
        return;
    }
    if (!ftp::ensurePrivateFolder(QFileInfo(origin.localCopy).path(), &error)) {
        prompts_.error(error);
        return;
    }
    // The document callback must save first; a missing callback or a false result stops before
    // anything is sent.
    if (!documents_.saveActiveDocument ||
        !documents_.saveActiveDocument(origin, ftp::displayName(ftp::remoteNameOf(origin.remoteFile)),
                                       remotePath))
        return;
    upload(origin, [this, origin](bool stored, const QString& reason) {
        if (!stored) {
            // On a failed upload the documents are told the file was not stored, then the reason
            // is shown.
            if (documents_.activeDocumentNotStored) documents_.activeDocumentNotStored();
            prompts_.error(notStoredMessage(origin, reason));
            return;
        }
        hide();
        if (open_ && options_.connectionSettings().disconnectAfterSaving) startDisconnect();
    });
}

// ---- Store back -------------------------------------------------------------------------------------

ftp::RemoteOrigin RemoteBrowserWindow::originOfRemotePath(const QString& remotePath) const {
    ftp::RemoteOrigin origin;
    // With an open session its own endpoint names the origin; otherwise the settings do, and the
    // protocol comes from resolving them, staying at its default when that fails.
    if (open_) {
        origin.host = host_;
        origin.port = port_;
        origin.login = login_;
        origin.protocol = sessionProtocol_;
    } else {
        const ftp::FtpOptions& settings = options_.connectionSettings();
        origin.host = settings.host;
        origin.port = settings.port;
        origin.login = settings.login;
        if (const auto resolved =
                ftp::resolveConnection(settings, options_.passive(), siteDialog_.sites().sites(),
                                       options_.appliedSite(), nullptr, nullptr))
            origin.protocol = resolved->endpoint.protocol;
    }
    std::string path = remotePath.toUtf8().toStdString();
    origin.remoteFile = "/" + path;
    const QString name = ftp::localCopyName(remotePath);
    // localCopy stays empty for a name isSafeLocalName rejects, which storeBack then refuses.
    if (ftp::isSafeLocalName(name)) origin.localCopy = QDir(workingFolder_).filePath(name);
    return origin;
}

void RemoteBrowserWindow::becomeIdle() {
    emit idle();
}

void RemoteBrowserWindow::storeBack(const ftp::RemoteOrigin& origin, const QString& remotePath,
                                    std::function<void(bool)> done) {
    // Each rejection reports why and calls done(false) at once, without queueing anything.
    if (origin.localCopy.isEmpty() || !QFileInfo::exists(origin.localCopy)) {
        prompts_.error(notStoredMessage(
            origin,
            QStringLiteral("Brak kopii roboczej pliku: %1").arg(QDir::toNativeSeparators(origin.localCopy))));
        if (done) done(false);
        return;
    }
    QString error;
    ftp::RemoteSession* session = connections_ ? connections_->sessionOf(origin, &error) : nullptr;
    if (!session) {
        prompts_.error(notStoredMessage(origin, error));
        if (done) done(false);
        return;
    }
    // Several documents saved at once (closing them all, the program's end) go one after another:
    // the connections queue them. Without a connection and without an automatic one, the user
    // connects with "Połącz" (for all of them) or gives up.
    const bool waitingForConnect = std::any_of(storeBacks_.begin(), storeBacks_.end(),
                                               [](const StoreBackRequest& r) { return !r.started; });
    // While some request already waits for "Połącz" the new one waits too, keeping the order;
    // otherwise it waits only when its session is not connected and connectWhenSaving is off.
    const bool connectHere =
        waitingForConnect || (!session->connected() && !options_.connectionSettings().connectWhenSaving);
    if (!storeBacks_.empty())
        log(QStringLiteral("Zapis pliku %1 czeka na koniec bieżącego polecenia FTP.").arg(remotePath));
    const bool first = storeBacks_.empty();
    // Fields in order: origin, path, done, session, started false, and an id from
    // ++lastStoreBack_, so ids start at 1 and never repeat.
    storeBacks_.push_back(
        StoreBackRequest{origin, remotePath, std::move(done), session, false, ++lastStoreBack_});
    // The dialog is set up only for the first request; later ones reuse it as it stands.
    if (first) showStoreBackDialog(storeBacks_.back(), connectHere);
    if (!connectHere) startStoreBack(std::prev(storeBacks_.end()));
}

void RemoteBrowserWindow::showStoreBackDialog(const StoreBackRequest& request, bool connectHere) {
    storeBack_->gauge()->setValue(0);
    storeBack_->connectButton()->setVisible(connectHere);
    storeBack_->connectButton()->setText(QStringLiteral("Połącz"));
    storeBack_->connectButton()->setEnabled(true);
    storeBack_->setWindowModality(Qt::ApplicationModal);
    if (request.session && request.session->connected()) {
        storeBack_->setStatus(QStringLiteral("Połączony..."));
        storeBack_->lamps()->setLamps(false, false, true);
    } else if (connectHere) {
        storeBack_->setStatus(QStringLiteral("Niepołączony"));
        storeBack_->lamps()->setLamps(true, false, false);
    }
    storeBack_->show();
    storeBack_->raise();
}

void RemoteBrowserWindow::startWaitingStoreBacks() {
    for (auto it = storeBacks_.begin(); it != storeBacks_.end(); ++it)
        if (!it->started) startStoreBack(it);
}

void RemoteBrowserWindow::startStoreBack(StoreBacks::iterator request) {
    // Marked started before anything else, so startWaitingStoreBacks and the dialog's cancel skip
    // it from now on.
    request->started = true;
    ftp::RemoteSession* session = request->session;
    if (session && !session->connected()) {
        storeBack_->lamps()->setLamps(true, true, false);
        storeBack_->setStatus(QStringLiteral("Łącze..."));
    }
    ftp::RemoteJob* job = connections_->store(request->origin);
    if (session) {
        // The dialog follows the connection the store makes.
        connect(session, &ftp::RemoteSession::connectionChanged, job, [this](bool up) {
            if (!up) return;
            storeBack_->lamps()->setLamps(false, false, true);
            storeBack_->setStatus(QStringLiteral("Połączony"));
        });
    }
    lastFileSize_ = QFileInfo(request->origin.localCopy).size();
    // The id, not the iterator, is captured because closeAtExit may erase the request before the
    // job ends.
    run(job, [this, id = request->id](ftp::RemoteJob& stored) {
        const StoreBacks::iterator request = storeBackOf(id);
        if (request == storeBacks_.end()) return; // ended meanwhile (the program's end)
        if (stored.succeeded()) {
            storeBack_->setStatus(QStringLiteral("Zapisywanie"));
        } else {
            log(QStringLiteral("Nie zapisano pliku: %1").arg(stored.error()), Qt::red, FtpStatusWindow::Bold);
            prompts_.error(notStoredMessage(request->origin, stored.error()));
        }
        // A connection the store made is the user's session from now on, as one made with "Połącz".
        if (!open_ && request->session && request->session->connected())
            adoptSession(request->session, request->origin);
        storeBackEnded(request, stored.succeeded());
    });
}

void RemoteBrowserWindow::adoptSession(ftp::RemoteSession* session, const ftp::RemoteOrigin& origin) {
    // The same switch as in prepareSession: the old session is detached and no longer kept in use.
    if (session != session_) {
        if (session_) {
            session_->disconnect(this);
            connections_->setInUse(session_, false);
        }
        session_ = session;
        attachSession();
    }
    // linkUp_ is set directly, since the caller checked that the session is connected.
    linkUp_ = true;
    host_ = origin.host;
    port_ = origin.port;
    login_ = origin.login;
    sessionProtocol_ = origin.protocol;
    sessionOpened(session->currentDirectory());
}

// "Rozłączaj po zapisaniu...": once the last of a site's stores has ended, its connection ends.
void RemoteBrowserWindow::storeBackEnded(StoreBacks::iterator request, bool stored) {
    // A guarded copy of the session, because request is erased in endStoreBack and the session
    // itself may be gone.
    const QPointer<ftp::RemoteSession> session = request->session;
    const bool moreForSite =
        std::any_of(storeBacks_.begin(), storeBacks_.end(),
                    [&](const StoreBackRequest& r) { return &r != &*request && r.session == session; });
    // The request ends at once unless the setting is on, no other queued request uses the same
    // session, and that session still exists and is connected.
    if (!options_.connectionSettings().disconnectAfterSaving || moreForSite || !session ||
        !session->connected()) {
        endStoreBack(request, stored);
        return;
    }
    storeBack_->lamps()->setLamps(false, true, false);
    storeBack_->setStatus(QStringLiteral("Rozłączam..."));
    auto disconnected = [this, id = request->id, stored] {
        const StoreBacks::iterator request = storeBackOf(id);
        if (request == storeBacks_.end()) return;
        storeBack_->lamps()->setLamps(true, false, false);
        storeBack_->setStatus(QStringLiteral("Rozłączony"));
        endStoreBack(request, stored);
    };
    // The user's own session is disconnected through startDisconnect, so the window closes its
    // session too; another site's goes through disconnectSite.
    if (open_ && session == session_) {
        startDisconnect(disconnected);
        return;
    }
    ftp::RemoteJob* job = connections_->disconnectSite(session);
    // No job means there was nothing to disconnect, so the request ends at once.
    if (!job) {
        disconnected();
        return;
    }
    run(job, [disconnected](ftp::RemoteJob&) { disconnected(); });
}

RemoteBrowserWindow::StoreBacks::iterator RemoteBrowserWindow::storeBackOf(quint64 id) {
    // Returns end() for a request already erased.
    return std::find_if(storeBacks_.begin(), storeBacks_.end(),
                        [id](const StoreBackRequest& request) { return request.id == id; });
}

void RemoteBrowserWindow::endStoreBack(StoreBacks::iterator request, bool stored) {
    // done is moved out before the erase destroys the request, and runs after it, so a done that
    // queues a new store-back sees the list without this one.
    std::function<void(bool)> done = std::move(request->done);
    storeBacks_.erase(request);
    // The dialog is hidden only when the last request has ended.
    if (storeBacks_.empty()) storeBack_->hide();
    if (done) done(stored);
    if (runningJobs_ == 0 && storeBacks_.empty()) becomeIdle();
}

// ---- "Komendy FTP" ----------------------------------------------------------------------------------

void RemoteBrowserWindow::makeFolder() {
    if (busy() || !open_) return;
    const std::optional<QString> answer =
        prompts_.inputText(QStringLiteral("Utwórz katalog."), QStringLiteral("Podaj nazwę katalogu:"),
                           QStringLiteral("NowyFolder"));
    // A cancelled or empty answer, or a single space, creates nothing and only refreshes the view.
    if (!answer || answer->isEmpty() || *answer == QLatin1String(" ")) {
        refresh();
        return;
    }
    // The name is encoded as rawFileName does when nothing matches: UTF-8 if the folder or any
    // listed name looks UTF-8, else Windows-1250.
    bool utf8 = looksUtf8(currentDirectory_);
    for (const ftp::RemoteItem& item : listing_.items)
        utf8 = utf8 || looksUtf8(item.name);
    const std::string name = utf8 ? answer->toUtf8().toStdString() : toWin1250(*answer);
    // The folder is listed again whatever the result, as long as the session is still open.
    run(session_->makeFolder(name), [this](ftp::RemoteJob&) {
        if (open_) listFolder();
    });
}

void RemoteBrowserWindow::askFileSize() {
    if (busy() || !open_) return;
    run(session_->fileSize(rawFileName()), [this](ftp::RemoteJob& job) {
        if (!job.succeeded()) {
            prompts_.message(job.error());
            return;
        }
        // The reported size also becomes the gauge's 100% for a later transfer.
        lastFileSize_ = job.size;
        const QString text = QStringLiteral("Rozmiar pliku: %1 bytes").arg(job.size);
        log(text, Qt::red, FtpStatusWindow::Bold);
        prompts_.message(text);
    });
}

void RemoteBrowserWindow::showDeleteDialog() {
    if (busy() || !open_) return;
    deleteList_->clear();
    for (const ftp::RemoteItem& item : listing_.items) {
        // Only files are offered for deletion; folders are skipped.
        if (item.isFolder()) continue;
        auto* entry = new QListWidgetItem(ftp::displayName(item.name), deleteList_);
        entry->setData(kRawNameRole, QByteArray::fromStdString(item.name));
    }
    if (deleteList_->count() == 0) {
        auto* none = new QListWidgetItem(QStringLiteral("(brak plików)"), deleteList_);
        // The placeholder cannot be selected and carries no raw name, so OK with it deletes
        // nothing.
        none->setFlags(Qt::NoItemFlags);
    }
    deleteDialog_->setWindowModality(Qt::ApplicationModal);
    deleteDialog_->show();
    deleteDialog_->raise();
}

void RemoteBrowserWindow::deleteChosenFile() {
    QListWidgetItem* chosen = deleteList_->currentItem();
    // The raw name is read before the dialog hides; an empty one (no choice, or the placeholder)
    // only refreshes.
    const QByteArray raw = chosen ? chosen->data(kRawNameRole).toByteArray() : QByteArray();
    deleteDialog_->hide();
    if (raw.isEmpty() || busy() || !open_ ||
        prompts_.confirm(QStringLiteral("Skasować plik %1 z serwera ftp?").arg(chosen->text()),
                         Buttons::YesNo) != Answer::Yes) {
        refresh();
        return;
    }
    const QString shown = chosen->text();
    run(session_->remove(raw.toStdString()), [this, shown](ftp::RemoteJob& job) {
        if (!job.succeeded())
            prompts_.message(QStringLiteral("Nie można skasować pliku %1!\n%2").arg(shown, job.error()));
        // The listing is refreshed whether or not the delete succeeded, as long as the session is
        // still open.
        if (open_) listFolder();
    });
}

} // namespace wertan
