// The FTP windows through the main window, as a user works with them: the site and options
// dialogs, the remote browser over pyftpdlib on 127.0.0.1, opening a remote document, editing it
// and storing it back, failed uploads, aborting a transfer and disconnecting at exit.
#include "servers/tls_ftp_server.h"
#include "session/ssh_test_server.h"
#include "shell/main_window_harness.h"
#include "test_servers.h"

#include "ftp/ftp_options.h"
#include "ftp/ftp_sites.h"
#include "ftp/remote_session.h"
#include "ftp/stored_passwords.h"
#include "ftp/ui/ftp_options_dialog.h"
#include "ftp/ui/ftp_sites_dialog.h"
#include "ftp/ui/ftp_status_window.h"
#include "ftp/ui/remote_browser_window.h"
#include "ftp/ui/signal_lamps.h"
#include "ftp/ui/store_back_dialog.h"
#include "platform/qt/qt_prompts.h"
#include "platform/scripted/scripted_secret_store.h"
#include "shell/ui/wiring/ftp_keyring.h"
#include "text/text_format.h"
#include "widgets/collapsible_band.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFocusEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

using namespace wertan;
using namespace wertan::test;

namespace {

void leave(QLineEdit* field) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

QByteArray served(const TempDir& root, const QString& name) {
    QFile file(QDir(root.path()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<brak pliku>");
}

int modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

class FtpWindows : public MainWindowHarness {
protected:
    void SetUp() override {
        // The FTP working folder goes under the system's temporary folder: this test's own.
        previousTemp_ = qgetenv("TMPDIR");
        QDir().mkpath(dir.file(QStringLiteral("tmp")));
        qputenv("TMPDIR", QFile::encodeName(dir.file(QStringLiteral("tmp"))));
        MainWindowHarness::SetUp();
        sites = window->findChild<FtpSitesDialog*>();
        options = window->findChild<FtpOptionsDialog*>();
        browser = window->findChild<RemoteBrowserWindow*>();
        ASSERT_TRUE(sites && options && browser);
        QDir(root.path()).mkpath(QStringLiteral("sub/deep"));
        QDir(root.path()).mkpath(QStringLiteral("inny"));
        root.write(QStringLiteral("index.php"), "<?php echo 'korzen'; ?>\r\n");
        root.write(QStringLiteral("sub/index.php"), "<?php echo 'sub'; ?>\r\n");
        root.write(QStringLiteral("sub/deep/strona.html"), "<html></html>\r\n");
        root.write(QStringLiteral("notatki.txt"), "notatki\r\n");
    }
    void TearDown() override {
        if (browser && browser->session()) browser->session()->abort();
        if (previousTemp_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTemp_);
    }

    // Starts the server and sets the connection settings through "Opcje FTP".
    void startServer(const QStringList& faults = {}) {
        server = std::make_unique<PyFtpServer>(root.path(), QStringLiteral("127.0.0.1"), faults);
        ASSERT_TRUE(server->running()) << server->error().toStdString();
        run(cmd::ToolsFtpOptions);
        options->hostField()->setText(QStringLiteral("127.0.0.1"));
        options->portField()->setCurrentText(QString::number(server->port()));
        options->loginField()->setText(QStringLiteral("wertan"));
        options->passwordField()->setText(QStringLiteral("tajne"));
        options->savePasswordBox()->setChecked(true);
        options->okButton()->click();
    }
    // Waits until the browser's requests (and a store back) have ended; nothing blocks meanwhile.
    void settle(int timeoutMs = 60000) {
        for (QDeadlineTimer deadline(timeoutMs); browser->busy() && !deadline.hasExpired();)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        QApplication::processEvents();
    }
    void connectBrowser() {
        run(cmd::FileOpenNet);
        browser->connectButton()->click();
        settle();
        ASSERT_TRUE(browser->connected()) << browser->statusWindow()->plainText().toStdString();
    }
    // A command that may start requests, then their end.
    void runAndSettle(CommandId id) {
        run(id);
        settle();
    }
    QListWidgetItem* item(const QString& name) {
        const auto found = browser->fileView()->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    QStringList viewNames() {
        QStringList names;
        for (int i = 0; i < browser->fileView()->count(); ++i)
            names << browser->fileView()->item(i)->text();
        return names;
    }
    void enterFolder(const QString& name) {
        QListWidgetItem* folder = item(name);
        ASSERT_NE(folder, nullptr) << name.toStdString();
        browser->openItem(folder);
        settle();
    }
    // Chooses a file in the view and presses the action button.
    void actOn(const QString& name) {
        QListWidgetItem* file = item(name);
        ASSERT_NE(file, nullptr) << name.toStdString();
        browser->fileView()->setCurrentItem(file);
        ASSERT_EQ(browser->fileNameField()->text(), name);
        browser->actionButton()->click();
        settle();
    }
    // index.php of the root and of sub opened from the connected browser: same names, different
    // folders; they are pages 1 and 2.
    void openBothIndexFiles() {
        actOn(QStringLiteral("index.php"));
        ASSERT_EQ(ws().count(), 2);
        EXPECT_FALSE(browser->isVisible());
        run(cmd::FileOpenNet);
        enterFolder(QStringLiteral("sub"));
        actOn(QStringLiteral("index.php"));
        ASSERT_EQ(ws().count(), 3);
    }
    QStringList messages() { return prompts.askedTexts(AskedPrompt::Kind::Message); }
    // The bytes a save of the page writes: its text in its own encoding and line ends.
    QByteArray fileOf(DocumentPage* page) {
        std::string bytes = page->editor()->encodedText(page->document()->format().encoding);
        if (page->document()->format().encoding == TextEncoding::Utf8 &&
            page->document()->format().byteOrderMark)
            bytes.insert(0, kUtf8Mark);
        return QByteArray::fromStdString(bytes);
    }

    FtpSitesDialog* sites = nullptr;
    FtpOptionsDialog* options = nullptr;
    RemoteBrowserWindow* browser = nullptr;
    TempDir root;
    std::unique_ptr<PyFtpServer> server;

private:
    QByteArray previousTemp_;
};

} // namespace

TEST_F(FtpWindows, SiteDialogRecreatesAMissingFileAndStoresSitesPrivately) {
    const QString path = userFile(QStringLiteral("data\\sftp.dat2"));
    ASSERT_TRUE(QFile::remove(path));
    run(cmd::FtpSites);
    EXPECT_EQ(messages(), QStringList{ftp::missingSitesMessage()});
    EXPECT_EQ(readAll(path), QByteArray(560, '\0'));
    EXPECT_FALSE(sites->siteList()->isEnabled());
    EXPECT_EQ(sites->currentSiteField()->text(), QStringLiteral("Brak"));
    // With no site there is nothing to store what is typed into: the form waits for "Dodaj".
    for (QWidget* field :
         std::initializer_list<QWidget*>{sites->nameField(), sites->addressField(), sites->loginField(),
                                         sites->passwordField(), sites->portField(), sites->removeButton()})
        EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
    EXPECT_EQ(sites->portField()->value(), 21);

    sites->addButton()->click();
    EXPECT_TRUE(sites->nameField()->isEnabled());
    EXPECT_TRUE(sites->removeButton()->isEnabled());
    EXPECT_EQ(sites->nameField()->text(), QStringLiteral("Nowy serwer"));
    sites->nameField()->setText(QString(200, QLatin1Char('n')));
    leave(sites->nameField());
    sites->addressField()->setText(QStringLiteral("ftp.example.pl"));
    leave(sites->addressField());
    sites->loginField()->setText(QStringLiteral("jan"));
    leave(sites->loginField());
    sites->passwordField()->setText(QString(60, QLatin1Char('p')));
    leave(sites->passwordField());
    sites->setCurrentButton()->click();
    EXPECT_EQ(sites->currentSiteField()->text(), QString(150, QLatin1Char('n')));

    // A blank name is refused with its message and not stored.
    sites->nameField()->setText(QStringLiteral(" "));
    leave(sites->nameField());
    EXPECT_EQ(messages().last(), QStringLiteral("Pole nazwy serwera nie może pozostać puste"));
    sites->nameField()->setText(QString(200, QLatin1Char('n')));

    sites->okButton()->click();
    const QByteArray bytes = readAll(path);
    ASSERT_EQ(bytes.size(), 560);
    EXPECT_EQ(ftp::decodeSite(bytes.toStdString()),
              (ftp::FtpSite{std::string(150, 'n'), "ftp.example.pl", "jan", std::string(50, 'p'), false}));
    EXPECT_EQ(modeOf(path), 0600);

    // The site is offered by the options dialog and applied with the port field.
    run(cmd::ToolsFtpOptions);
    ASSERT_EQ(options->siteList()->count(), 1);
    EXPECT_EQ(options->hostField()->text(), QStringLiteral("ftp.example.pl"));
    EXPECT_EQ(options->connectionSettings().login, "jan");
    EXPECT_EQ(options->connectionSettings().port, "ftp");
    EXPECT_TRUE(options->savePasswordBox()->isChecked());

    // A site changed from the options dialog shows its new fields there when the site dialog closes.
    options->sitesButton()->click();
    sites->addressField()->setText(QStringLiteral("ftp.example.com"));
    leave(sites->addressField());
    sites->loginField()->setText(QStringLiteral("ewa"));
    leave(sites->loginField());
    sites->okButton()->click();
    EXPECT_EQ(options->hostField()->text(), QStringLiteral("ftp.example.com"));
    EXPECT_EQ(options->loginField()->text(), QStringLiteral("ewa"));
    options->cancelButton()->click();

    // Removing the last site empties and closes the form again.
    run(cmd::FtpSites);
    sites->removeButton()->click();
    EXPECT_TRUE(sites->nameField()->text().isEmpty());
    EXPECT_TRUE(sites->addressField()->text().isEmpty());
    EXPECT_FALSE(sites->nameField()->isEnabled());
    sites->okButton()->click();
}

TEST_F(FtpWindows, OptionsDialogStoresTheRecordAndPassiveModeSeparately) {
    const QString path = userFile(QStringLiteral("config\\ftp.dat2"));
    run(cmd::ToolsFtpOptions);
    ASSERT_TRUE(options->isVisible());
    QList<bool> expanded;
    for (CollapsibleBand* band : options->bands())
        expanded << band->expanded();
    EXPECT_EQ(expanded, (QList<bool>{true, true, false, false}));
    EXPECT_TRUE(options->passiveBox()->isChecked()) << "passive mode is on by default";
    EXPECT_EQ(options->workingFolderField()->text(), QDir::toNativeSeparators(browser->workingFolder()));

    // Without "Zapamiętaj hasło" the typed password is used but not written.
    options->loginField()->setText(QStringLiteral("jan"));
    options->passwordField()->setText(QStringLiteral("tajne"));
    options->savePasswordBox()->setChecked(false);
    options->disconnectAfterSaveBox()->setChecked(true);
    options->passiveBox()->setChecked(false);
    options->okButton()->click();
    ftp::FtpOptions stored;
    ASSERT_TRUE(ftp::decodeOptions(readAll(path).toStdString(), &stored));
    EXPECT_EQ(stored.login, "jan");
    EXPECT_EQ(stored.password, "");
    EXPECT_TRUE(stored.disconnectAfterSaving);
    EXPECT_EQ(options->connectionSettings().password, "tajne");
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_FALSE(ftp::readPassiveMode(*store));

    // The anonymous presentation, remembered with its placeholder.
    run(cmd::ToolsFtpOptions);
    EXPECT_FALSE(options->passiveBox()->isChecked());
    options->anonymousBox()->click();
    EXPECT_EQ(options->loginField()->text(), QStringLiteral("anonymous"));
    EXPECT_FALSE(options->loginField()->isEnabled());
    EXPECT_EQ(options->passwordField()->text(), QStringLiteral("ja@host.pl"));
    EXPECT_EQ(options->passwordField()->echoMode(), QLineEdit::Normal);
    options->savePasswordBox()->setChecked(true);
    options->okButton()->click();
    ASSERT_TRUE(ftp::decodeOptions(readAll(path).toStdString(), &stored));
    EXPECT_TRUE(stored.anonymous);
    EXPECT_EQ(stored.login, "anonymous");
    EXPECT_EQ(stored.password, "ja@host.pl");

    // Clearing it empties both fields and masks the password again.
    run(cmd::ToolsFtpOptions);
    EXPECT_TRUE(options->anonymousBox()->isChecked());
    options->anonymousBox()->click();
    EXPECT_TRUE(options->loginField()->text().isEmpty());
    EXPECT_TRUE(options->passwordField()->text().isEmpty());
    EXPECT_EQ(options->passwordField()->echoMode(), QLineEdit::Password);
    options->cancelButton()->click();

    // A missing file: the message, the defaults, and the file written again.
    ASSERT_TRUE(QFile::remove(path));
    run(cmd::ToolsFtpOptions);
    EXPECT_EQ(messages().last(), ftp::missingOptionsMessage());
    EXPECT_EQ(readAll(path).toStdString(), ftp::encodeOptions(ftp::FtpOptions{}));
    options->cancelButton()->click();
}

TEST_F(FtpWindows, BrowserListsAndWalksARealServer) {
    startServer();
    run(cmd::FileOpenNet);
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Otwórz z sieci..."));
    EXPECT_EQ(browser->stateText(), QStringLiteral("Niepołączony"));
    EXPECT_TRUE(browser->lamps()->red());
    EXPECT_FALSE(browser->disconnectButton()->isEnabled());
    browser->connectButton()->click();
    settle();
    ASSERT_TRUE(browser->connected());
    EXPECT_EQ(browser->stateText(), QStringLiteral("Połączony"));
    EXPECT_TRUE(browser->lamps()->green());
    EXPECT_FALSE(browser->lamps()->red());
    EXPECT_EQ(browser->pathField()->text(), QStringLiteral("/"));
    EXPECT_EQ(viewNames(), (QStringList{QStringLiteral("inny"), QStringLiteral("sub"),
                                        QStringLiteral("index.php"), QStringLiteral("notatki.txt")}));
    EXPECT_TRUE(browser->commandsButton()->isEnabled());

    enterFolder(QStringLiteral("sub"));
    EXPECT_EQ(browser->pathField()->text(), QStringLiteral("/sub"));
    // pyftpdlib lists no ".." (the listing pass on listings that have one is tested on its own).
    EXPECT_EQ(viewNames(), (QStringList{QStringLiteral("deep"), QStringLiteral("index.php")}));
    // "Szukaj w:" shows the folder the browser is in, then the folders below it.
    EXPECT_EQ(browser->lookInList()->currentText(), QStringLiteral("/sub"));
    EXPECT_EQ(browser->lookInList()->itemText(1), QStringLiteral("deep"));
    enterFolder(QStringLiteral("deep"));
    EXPECT_EQ(browser->pathField()->text(), QStringLiteral("/sub/deep"));
    EXPECT_EQ(viewNames(), QStringList{QStringLiteral("strona.html")});
    browser->upButton()->click();
    settle();
    EXPECT_EQ(browser->pathField()->text(), QStringLiteral("/sub"));
    // "Szukaj w:" changes into the folder chosen there.
    browser->lookInList()->setCurrentIndex(1);
    emit browser->lookInList()->activated(1);
    settle();
    EXPECT_EQ(browser->pathField()->text(), QStringLiteral("/sub/deep"));
    browser->upButton()->click();
    settle();
    browser->upButton()->click();
    settle();
    EXPECT_EQ(browser->pathField()->text(), QStringLiteral("/"));

    // The log has the session in its colours.
    const QString log = browser->statusWindow()->plainText();
    EXPECT_TRUE(log.contains(QStringLiteral("_________ Początek połączenia _________")));
    EXPECT_TRUE(log.contains(QStringLiteral("Polecenie - Wykonano")));
    EXPECT_TRUE(log.contains(QStringLiteral("Wykonuję polecenie: żądanie")));
    EXPECT_TRUE(log.contains(QStringLiteral("Ostatnia odpowiedź: '")));
    EXPECT_TRUE(log.contains(QStringLiteral("> EPSV"))) << "passive mode is the default";
    EXPECT_FALSE(log.contains(QStringLiteral("tajne")));

    runAndSettle(cmd::FtpDisconnect);
    EXPECT_FALSE(browser->connected());
    EXPECT_EQ(browser->stateText(), QStringLiteral("Niepołączony"));
    EXPECT_TRUE(browser->fileView()->count() == 0);
    EXPECT_TRUE(browser->statusWindow()->plainText().contains(
        QStringLiteral("__________ Koniec połączenia __________")));
}

TEST_F(FtpWindows, OpenEditAndSaveStoresTheDocumentBackWhereItCameFrom) {
    startServer();
    connectBrowser();
    ASSERT_NO_FATAL_FAILURE(openBothIndexFiles());

    DocumentPage* rootPage = ws().page(1);
    DocumentPage* subPage = ws().page(2);
    EXPECT_EQ(subPage->document()->caption(), QStringLiteral("index.php"));
    EXPECT_EQ(subPage->document()->origin().shownPath(), QStringLiteral("[ftp]sub/index.php"));
    EXPECT_EQ(rootPage->document()->origin().shownPath(), QStringLiteral("[ftp]index.php"));
    EXPECT_EQ(subPage->document()->state(), DocumentState::RemoteUnchanged);
    EXPECT_EQ(text(2), "<?php echo 'sub'; ?>\r\n");
    EXPECT_EQ(text(1), "<?php echo 'korzen'; ?>\r\n");

    // Edit both, save the one in the subdirectory first: each goes back to its own folder.
    ws().activate(2);
    type(QStringLiteral("// zmiana w sub\r\n"));
    EXPECT_EQ(subPage->document()->state(), DocumentState::RemoteChanged);
    ws().activate(1);
    type(QStringLiteral("// zmiana w korzeniu\r\n"));
    ws().activate(2);
    runAndSettle(cmd::FileSave);
    EXPECT_EQ(served(root, QStringLiteral("sub/index.php")), fileOf(subPage));
    EXPECT_EQ(served(root, QStringLiteral("index.php")), QByteArray("<?php echo 'korzen'; ?>\r\n"));
    EXPECT_EQ(subPage->document()->state(), DocumentState::RemoteUnchanged);
    EXPECT_FALSE(subPage->isChanged());

    ws().activate(1);
    runAndSettle(cmd::FileSave);
    EXPECT_EQ(served(root, QStringLiteral("index.php")), fileOf(rootPage));
    EXPECT_EQ(served(root, QStringLiteral("sub/index.php")), fileOf(subPage));
    EXPECT_EQ(rootPage->document()->state(), DocumentState::RemoteUnchanged);
    EXPECT_FALSE(QFile::exists(QDir(root.path()).filePath(QStringLiteral("sub/~wertan-index.php"))));

    // The local copies live apart, in the private working folder.
    const QString working = browser->workingFolder();
    EXPECT_TRUE(working.startsWith(dir.path()));
    EXPECT_EQ(modeOf(working), 0700);
    QStringList copies;
    QDirIterator it(working, {QStringLiteral("index.php")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString copy = it.next();
        if (readAll(copy).contains("zmiana")) copies << copy;
    }
    EXPECT_EQ(copies.size(), 2);
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).isEmpty());
}

// Two documents saved while the first upload still runs (as closing them all does): the second
// waits for the first instead of being refused, and both reach the server.
TEST_F(FtpWindows, SavesAskedForDuringAnUploadGoOneAfterAnother) {
    startServer();
    connectBrowser();
    ASSERT_NO_FATAL_FAILURE(openBothIndexFiles());
    DocumentPage* rootPage = ws().page(1);
    DocumentPage* subPage = ws().page(2);
    ws().activate(1);
    type(QStringLiteral("// pierwszy\r\n"));
    ws().activate(2);
    type(QStringLiteral("// drugi\r\n"));

    int finished = 0;
    bool allSaved = true;
    const auto done = [&](bool saved) {
        ++finished;
        allSaved = allSaved && saved;
    };
    ws().activate(1);
    ws().saveDocument(done);
    ws().activate(2);
    ws().saveDocument(done); // the first upload has not ended yet
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 2; }, 20000));
    EXPECT_TRUE(allSaved);
    EXPECT_EQ(served(root, QStringLiteral("index.php")), fileOf(rootPage));
    EXPECT_EQ(served(root, QStringLiteral("sub/index.php")), fileOf(subPage));
    EXPECT_FALSE(rootPage->isChanged());
    EXPECT_FALSE(subPage->isChanged());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(FtpWindows, AFailedStoreBackKeepsTheDocumentChangedAndTheServerFileIntact) {
    struct Case {
        const char* what;
        QStringList faults;
    };
    const std::vector<Case> cases{
        {"the server refuses STOR", {QStringLiteral("--read-only"), QStringLiteral("sub")}},
        {"the connection drops mid-transfer", {QStringLiteral("--drop-stor-after"), QStringLiteral("65536")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startServer(c.faults);
        connectBrowser();
        enterFolder(QStringLiteral("sub"));
        actOn(QStringLiteral("index.php"));
        DocumentPage* page = ws().activePage();
        ASSERT_EQ(page->document()->origin().shownPath(), QStringLiteral("[ftp]sub/index.php"));
        // Enough text that the upload is cut off before its end.
        type(QString(300000, QLatin1Char('x')) + QStringLiteral("\r\n"));
        runAndSettle(cmd::FileSave);
        // An error naming the whole remote path, the server and the server's or system's reason.
        const QStringList errors = prompts.askedTexts(AskedPrompt::Kind::Error);
        ASSERT_FALSE(errors.isEmpty());
        const QString said =
            QStringLiteral("Nie można zapisać pliku /sub/index.php na serwerze 127.0.0.1.\n");
        EXPECT_TRUE(errors.last().startsWith(said) && errors.last().size() > said.size() + 3)
            << errors.last().toStdString();
        EXPECT_TRUE(page->isChanged());
        EXPECT_EQ(page->document()->state(), DocumentState::RemoteChanged);
        EXPECT_TRUE(served(root, QStringLiteral("sub/index.php")) == QByteArray("<?php echo 'sub'; ?>\r\n"))
            << "the server file was changed";
        runAndSettle(cmd::FtpAbort);
        server.reset();
    }
}

TEST_F(FtpWindows, SaveModeStoresTheActiveDocumentInTheCurrentFolder) {
    startServer();
    run(cmd::FileNew);
    type(QStringLiteral("// nowy plik\r\n"));
    run(cmd::FileSaveNet);
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Zapisz w sieci..."));
    EXPECT_EQ(browser->actionButton()->text(), QStringLiteral("Zapisz"));
    browser->connectButton()->click();
    settle();
    ASSERT_TRUE(browser->connected());
    enterFolder(QStringLiteral("sub"));
    browser->fileNameField()->setText(QStringLiteral("nowy.php"));
    browser->actionButton()->click();
    settle();
    EXPECT_FALSE(browser->isVisible());
    DocumentPage* page = ws().activePage();
    EXPECT_EQ(page->document()->caption(), QStringLiteral("nowy.php"));
    EXPECT_EQ(page->document()->origin().shownPath(), QStringLiteral("[ftp]sub/nowy.php"));
    EXPECT_EQ(page->document()->state(), DocumentState::RemoteUnchanged);
    EXPECT_FALSE(page->isChanged());
    EXPECT_EQ(served(root, QStringLiteral("sub/nowy.php")), fileOf(ws().activePage()));

    // A later plain save stores it back there.
    type(QStringLiteral("// jeszcze\r\n"));
    runAndSettle(cmd::FileSave);
    EXPECT_EQ(served(root, QStringLiteral("sub/nowy.php")), fileOf(ws().activePage()));
    EXPECT_EQ(page->document()->state(), DocumentState::RemoteUnchanged);
}

TEST_F(FtpWindows, StoreBackWithoutAConnectionAsksForOneOrMakesItByItself) {
    startServer();
    connectBrowser();
    enterFolder(QStringLiteral("sub"));
    actOn(QStringLiteral("index.php"));
    runAndSettle(cmd::FtpDisconnect);
    ASSERT_FALSE(browser->connected());

    // Not connecting by itself: the "Zapisz" dialog offers "Połącz".
    type(QStringLiteral("// pierwsza\r\n"));
    bool offered = false;
    QTimer::singleShot(0, browser, [&] {
        offered = browser->storeBackDialog()->isVisible() &&
                  browser->storeBackDialog()->connectButton()->isVisible();
        browser->storeBackDialog()->connectButton()->click();
    });
    runAndSettle(cmd::FileSave);
    EXPECT_TRUE(offered);
    EXPECT_EQ(served(root, QStringLiteral("sub/index.php")), fileOf(ws().activePage()));
    EXPECT_EQ(ws().activePage()->document()->state(), DocumentState::RemoteUnchanged);
    EXPECT_FALSE(browser->storeBackDialog()->isVisible());

    // Cancelling that dialog keeps the document changed.
    runAndSettle(cmd::FtpDisconnect);
    type(QStringLiteral("// druga\r\n"));
    QTimer::singleShot(0, browser, [&] { browser->storeBackDialog()->cancelButton()->click(); });
    runAndSettle(cmd::FileSave);
    EXPECT_TRUE(ws().activePage()->isChanged());
    EXPECT_FALSE(browser->connected());

    // With "Łącz z serwerem ftp przy zapisywaniu pliku." and "Rozłączaj po zapisaniu..." ticked,
    // store back connects, stores and disconnects by itself.
    run(cmd::ToolsFtpOptions);
    options->connectOnSaveBox()->setChecked(true);
    options->disconnectAfterSaveBox()->setChecked(true);
    options->okButton()->click();
    runAndSettle(cmd::FileSave);
    EXPECT_EQ(served(root, QStringLiteral("sub/index.php")), fileOf(ws().activePage()));
    EXPECT_EQ(ws().activePage()->document()->state(), DocumentState::RemoteUnchanged);
    EXPECT_FALSE(browser->connected());
}

TEST_F(FtpWindows, ADocumentGoesBackToItsOwnServerWhateverTheOptionsNameNow) {
    startServer();
    // The server is a stored site, with its password.
    run(cmd::FtpSites);
    sites->addButton()->click();
    const std::pair<QLineEdit*, QString> fields[] = {{sites->addressField(), QStringLiteral("127.0.0.1")},
                                                     {sites->loginField(), QStringLiteral("wertan")},
                                                     {sites->passwordField(), QStringLiteral("tajne")}};
    for (const auto& [field, text] : fields) {
        field->setText(text);
        leave(field);
    }
    sites->okButton()->click();
    connectBrowser();
    actOn(QStringLiteral("index.php"));
    runAndSettle(cmd::FtpDisconnect);

    // Since then the options name another server (another site chosen, or a new run); saving
    // connects by itself.
    run(cmd::ToolsFtpOptions);
    options->hostField()->setText(QStringLiteral("localhost"));
    options->portField()->setCurrentText(QStringLiteral("ftp"));
    options->loginField()->setText(QStringLiteral("ktos"));
    options->passwordField()->setText(QStringLiteral("inne"));
    options->connectOnSaveBox()->setChecked(true);
    options->okButton()->click();
    type(QStringLiteral("// zmiana\r\n"));
    runAndSettle(cmd::FileSave);
    EXPECT_EQ(served(root, QStringLiteral("index.php")), fileOf(ws().activePage()));
    EXPECT_EQ(ws().activePage()->document()->state(), DocumentState::RemoteUnchanged);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(FtpWindows, ALargeTransferShowsProgressCanBeAbortedAndKeepsTheWindowResponsive) {
    QByteArray big(48 * 1024 * 1024, 'a');
    root.write(QStringLiteral("duzy.txt"), big);
    big.clear();
    startServer();
    connectBrowser();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(1);
    int shown = 0;
    QObject::connect(browser->gauge(), &QProgressBar::valueChanged, browser, [&](int value) {
        if (value <= 0) return;
        shown = value;
        EXPECT_TRUE(browser->abortButton()->isEnabled());
        browser->abortButton()->click();
    });
    const int pages = ws().count();
    actOn(QStringLiteral("duzy.txt"));
    EXPECT_GT(shown, 0) << "the gauge showed the transfer";
    EXPECT_LT(shown, 1000);
    EXPECT_GT(ticks, 0) << "timers kept running during the transfer";
    EXPECT_EQ(messages().last(), QStringLiteral("Nie można otworzyć pliku!"));
    EXPECT_EQ(ws().count(), pages);
    EXPECT_TRUE(browser->connected()) << "an aborted transfer keeps the session";
    EXPECT_FALSE(browser->abortButton()->isEnabled());
}

TEST_F(FtpWindows, FtpCommandsMenuMakesAFolderAsksASizeAndDeletesAFile) {
    startServer();
    connectBrowser();
    prompts.queueText(QStringLiteral("NowyFolder"));
    browser->makeFolder();
    settle();
    EXPECT_TRUE(QDir(root.path()).exists(QStringLiteral("NowyFolder")));
    EXPECT_TRUE(viewNames().contains(QStringLiteral("NowyFolder")));

    browser->fileNameField()->setText(QStringLiteral("notatki.txt"));
    browser->askFileSize();
    settle();
    EXPECT_EQ(messages().last(), QStringLiteral("Rozmiar pliku: 9 bytes"));

    browser->showDeleteDialog();
    ASSERT_TRUE(browser->deleteDialog()->isVisible());
    const auto found = browser->deleteList()->findItems(QStringLiteral("notatki.txt"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    browser->deleteList()->setCurrentItem(found.first());
    prompts.queueAnswer(Answer::Yes);
    browser->deleteDialog()->findChild<QPushButton*>(QStringLiteral("BtnOK"))->click();
    settle();
    EXPECT_FALSE(QFile::exists(QDir(root.path()).filePath(QStringLiteral("notatki.txt"))));
    EXPECT_FALSE(viewNames().contains(QStringLiteral("notatki.txt")));
}

TEST_F(FtpWindows, TheAutomationSwitchesConnectWhenShownAndDisconnectAfterOpening) {
    startServer();
    run(cmd::ToolsFtpOptions);
    options->connectOnOpenDialogBox()->setChecked(true);
    options->disconnectAfterOpenBox()->setChecked(true);
    options->okButton()->click();
    browser->autoConnectDelayMs = 10;
    run(cmd::FileOpenNet);
    EXPECT_FALSE(browser->isEnabled()) << "the window waits for its own connect";
    // Connected first, then listed: the file is chosen once the listing has arrived.
    for (QDeadlineTimer deadline(10000);
         !(browser->connected() && browser->isEnabled() && item(QStringLiteral("notatki.txt"))) &&
         !deadline.hasExpired();)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_TRUE(browser->connected());
    EXPECT_TRUE(browser->isEnabled());
    actOn(QStringLiteral("notatki.txt"));
    EXPECT_EQ(ws().activePage()->document()->origin().shownPath(), QStringLiteral("[ftp]notatki.txt"));
    EXPECT_FALSE(browser->connected()) << "disconnected after the file was fetched";

    // Without the connect switches, "Anuluj" ends an open connection as it closes the browser.
    run(cmd::ToolsFtpOptions);
    options->connectOnOpenDialogBox()->setChecked(false);
    options->okButton()->click();
    connectBrowser();
    browser->cancelButton()->click();
    settle();
    EXPECT_FALSE(browser->isVisible());
    EXPECT_FALSE(browser->connected());
}

TEST_F(FtpWindows, ActiveModeWhenPassiveIsTurnedOff) {
    startServer();
    run(cmd::ToolsFtpOptions);
    options->passiveBox()->setChecked(false);
    options->okButton()->click();
    connectBrowser();
    EXPECT_TRUE(browser->statusWindow()->plainText().contains(QStringLiteral("> PORT 127,0,0,1,")));
    EXPECT_TRUE(viewNames().contains(QStringLiteral("index.php")));
}

TEST_F(FtpWindows, EmergencyDisconnectAndDisconnectAtExit) {
    startServer();
    connectBrowser();
    run(cmd::FtpAbort);
    EXPECT_FALSE(browser->connected());
    runAndSettle(cmd::FtpConnect);
    ASSERT_TRUE(browser->connected());
    browser->hide();
    window->close();
    EXPECT_FALSE(browser->connected());
}

// A double click on a file opens it, as on a folder it opens the folder; the status window opens
// at the start of its lines, not scrolled to the right.
TEST_F(FtpWindows, DoubleClickOpensAFileAndTheLogShowsTheStartOfItsLines) {
    startServer();
    connectBrowser();
    QListWidgetItem* file = item(QStringLiteral("notatki.txt"));
    ASSERT_NE(file, nullptr);
    QWidget* surface = browser->fileView()->viewport();
    const QPoint at = browser->fileView()->visualItemRect(file).center();
    QTest::mouseClick(surface, Qt::LeftButton, {}, at);
    QTest::mouseDClick(surface, Qt::LeftButton, {}, at);
    settle();
    ASSERT_EQ(ws().count(), 2) << browser->statusWindow()->plainText().toStdString();
    EXPECT_EQ(ws().activePage()->document()->caption(), QStringLiteral("notatki.txt"));
    EXPECT_EQ(activeText(), "notatki\r\n");

    window->show();
    run(cmd::FileOpenNet);
    browser->findChild<QPushButton*>(QStringLiteral("BtnStatus"))->click();
    auto* log = browser->statusWindow()->findChild<QTextEdit*>(QStringLiteral("RichEditStatus"));
    ASSERT_NE(log, nullptr);
    QApplication::processEvents();
    ASSERT_GT(log->horizontalScrollBar()->maximum(), 0) << "the log has lines wider than the window";
    EXPECT_EQ(log->horizontalScrollBar()->value(), 0);
    browser->refreshButton()->click();
    settle();
    EXPECT_EQ(log->horizontalScrollBar()->value(), 0) << "new lines keep the start of the lines in view";
}

TEST_F(FtpWindows, StatusWindowSavesItsLogAsText) {
    startServer();
    connectBrowser();
    const QString target = dir.file(QStringLiteral("ftpstatus.txt"));
    prompts.queueFiles({target});
    browser->statusWindow()->findChild<QPushButton*>(QStringLiteral("BtnSaveAs"))->click();
    const QByteArray saved = readAll(target);
    // The libraries the connections run on, not a Windows sockets version.
    EXPECT_FALSE(saved.contains("Winsock"));
    EXPECT_TRUE(saved.contains("Qt Network " + QByteArray(qVersion())));
    EXPECT_TRUE(saved.contains("libssh "));
    EXPECT_TRUE(saved.contains("> USER wertan\r\n"));
    EXPECT_TRUE(saved.endsWith("\r\n"));
    const AskedPrompt& asked = prompts.asked().back();
    EXPECT_EQ(asked.fileRequest.fileName, QStringLiteral("ftpstatus.txt"));
    EXPECT_EQ(asked.fileRequest.defaultExtension, QStringLiteral("txt"));
}

namespace {
// Scripted answers, except the file chooser, which is the real one.
class RealFileChooser : public ScriptedPrompts {
public:
    QtPrompts dialogs;
    QString saveFile(const FileDialogRequest& request) override { return dialogs.saveFile(request); }
};

class StatusWindowKeys : public FtpWindows {
protected:
    RealFileChooser chooser;
    void SetUp() override {
        promptsInUse = &chooser;
        FtpWindows::SetUp();
        chooser.dialogs.setParent(window.get());
        window->show();
        run(cmd::FileOpenNet);
        browser->findChild<QPushButton*>(QStringLiteral("BtnStatus"))->click();
        status = browser->statusWindow();
        ASSERT_TRUE(status->isVisible());
        QApplication::setActiveWindow(status);
        (void)QTest::qWaitForWindowActive(status);
    }
    FtpStatusWindow* status = nullptr;
};
} // namespace

// "Pokaż status": Return in the window presses OK (not "Zapisz jako..."), and the file chooser of
// "Zapisz jako..." opens above the status window, which stays above the others.
TEST_F(StatusWindowKeys, ReturnPressesOkAndTheFileChooserOpensAboveTheWindow) {
    QWidget* chooserOwner = nullptr;
    bool chooserShown = false;
    QTimer::singleShot(0, status, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        chooserShown = true;
        chooserOwner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        dialog->reject();
    });
    status->findChild<QPushButton*>(QStringLiteral("BtnSaveAs"))->click();
    EXPECT_TRUE(chooserShown);
    EXPECT_EQ(chooserOwner, status);
    ASSERT_TRUE(status->isVisible());

    QApplication::setActiveWindow(status);
    (void)QTest::qWaitForWindowActive(status);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    ASSERT_EQ(focused->window(), status);
    bool askedForAFile = false;
    QTimer::singleShot(0, status, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            askedForAFile = true;
            dialog->reject();
        }
    });
    QTest::keyClick(focused, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(askedForAFile) << "Return pressed \"Zapisz jako...\"";
    EXPECT_FALSE(status->isVisible()) << "Return pressed OK";
}

// Sites of the encrypted protocols, set up in the sites dialog as the user does: a remote file is
// opened in the browser, typed into key by key and saved with Ctrl+S, and the server holds the
// new bytes.
class EncryptedSite : public FtpWindows {
protected:
    // An SFTP site on the test's own sshd, logged in with a key made for it, the unknown host key
    // trusted, the browser connected. The user's known hosts live in this test's own home.
    void connectToSftpSite() {
        home_ = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(dir.path()));
        const QString clientKey = keys.file(QStringLiteral("klucz"));
        QString keyError;
        ASSERT_TRUE(makeKeyPair(clientKey, {}, &keyError)) << keyError.toStdString();
        ssh = std::make_unique<SshServer>(
            SshServer::Options{root.path(), clientKey + QStringLiteral(".pub"), {}});
        ASSERT_TRUE(ssh->running()) << ssh->error().toStdString();
        addSite(ftp::RemoteProtocol::Sftp, ssh->port(), SshServer::user(), clientKey);
        prompts.queueAnswer(Answer::Yes);
        connectBrowser();
    }
    void TearDown() override {
        if (!home_.isNull()) qputenv("HOME", home_);
        FtpWindows::TearDown();
    }
    QByteArray home_;

    // A site at 127.0.0.1 with its protocol and port, made current and applied by the options.
    void addSite(ftp::RemoteProtocol protocol, quint16 port, const QString& login,
                 const QString& keyFile = {}) {
        run(cmd::FtpSites);
        sites->addButton()->click();
        const std::pair<QLineEdit*, QString> fields[] = {
            {sites->nameField(), QStringLiteral("Szyfrowany")},
            {sites->addressField(), QStringLiteral("127.0.0.1")},
            {sites->loginField(), login},
            {sites->passwordField(), QStringLiteral("tajne")},
        };
        for (const auto& [field, value] : fields) {
            field->setText(value);
            leave(field);
        }
        const int index = sites->protocolList()->findText(ftp::protocolLabel(protocol));
        ASSERT_GE(index, 0);
        sites->protocolList()->setCurrentIndex(index);
        emit sites->protocolList()->activated(index);
        sites->portField()->setValue(port);
        EXPECT_EQ(sites->keyFileField()->isEnabled(), protocol == ftp::RemoteProtocol::Sftp);
        if (!keyFile.isEmpty()) {
            sites->keyFileField()->setText(keyFile);
            leave(sites->keyFileField());
        }
        sites->setCurrentButton()->click();
        sites->okButton()->click();
        if (!keyFile.isEmpty()) {
            EXPECT_EQ(sites->sites().site(0).keyFile, keyFile.toStdString());
        }
        run(cmd::ToolsFtpOptions);
        EXPECT_EQ(options->hostField()->text(), QStringLiteral("127.0.0.1"));
        options->passwordField()->setText(QStringLiteral("tajne"));
        options->okButton()->click();
    }
    // Types at the caret of the active document key by key, then presses Ctrl+S.
    void typeAndPressCtrlS(const QString& typed) {
        window->show();
        QApplication::setActiveWindow(window.get());
        (void)QTest::qWaitForWindowActive(window.get());
        CodeEditor* editor = ws().activeEditor();
        editor->setFocus();
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    }
    // Opens sub/index.php from the connected browser, edits and saves it, and checks the server.
    // loginFolder: the folder the session starts in, as the server names it ("/" over FTP; the
    // served folder's real path over SFTP, which has no root of its own).
    void openEditAndSave(const QString& loginFolder = QStringLiteral("/")) {
        enterFolder(QStringLiteral("sub"));
        actOn(QStringLiteral("index.php"));
        DocumentPage* page = ws().activePage();
        ASSERT_EQ(page->document()->origin().shownPath(),
                  QStringLiteral("[ftp]") + loginFolder.mid(1) +
                      (loginFolder == QStringLiteral("/") ? QString() : QStringLiteral("/")) +
                      QStringLiteral("sub/index.php"));
        typeAndPressCtrlS(QStringLiteral("/* zmiana */"));
        settle();
        EXPECT_TRUE(served(root, QStringLiteral("sub/index.php")).startsWith("/* zmiana */<?php"));
        EXPECT_EQ(served(root, QStringLiteral("sub/index.php")), fileOf(page));
        EXPECT_EQ(page->document()->state(), DocumentState::RemoteUnchanged);

        // The server's identity is remembered for the site: a later save connects again unasked.
        const qsizetype asked = prompts.askedTexts(AskedPrompt::Kind::Confirm).size();
        runAndSettle(cmd::FtpDisconnect);
        ASSERT_FALSE(browser->connected());
        typeAndPressCtrlS(QStringLiteral("/* druga */"));
        ASSERT_TRUE(browser->storeBackDialog()->isVisible());
        browser->storeBackDialog()->connectButton()->click();
        settle();
        EXPECT_EQ(served(root, QStringLiteral("sub/index.php")), fileOf(page));
        EXPECT_FALSE(page->isChanged());
        EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Confirm).size(), asked);
        EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).isEmpty());
    }
    TempDir keys;
    std::unique_ptr<SshServer> ssh;
};

TEST_F(EncryptedSite, ExplicitFtpsDocumentIsSavedBackWithCtrlS) {
    server = std::make_unique<PyFtpServer>(root.path(), QStringLiteral("127.0.0.1"),
                                           QStringList{QStringLiteral("--tls"), QStringLiteral("explicit"),
                                                       keys.file(QStringLiteral("serwer.pem"))});
    ASSERT_TRUE(server->running()) << server->error().toStdString();
    addSite(ftp::RemoteProtocol::FtpExplicitTls, server->port(), QStringLiteral("wertan"));
    prompts.queueAnswer(Answer::Yes); // the self-signed certificate is trusted for the site
    connectBrowser();
    const QStringList asked = prompts.askedTexts(AskedPrompt::Kind::Confirm);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("Odcisk SHA-256"))) << asked[0].toStdString();
    // Trust is a decision: Enter on the question answers "Nie".
    EXPECT_EQ(prompts.asked().front().buttons, Buttons::YesNoDefaultNo);
    EXPECT_FALSE(sites->sites().site(0).trustedFingerprint.empty());
    const QString log = browser->statusWindow()->plainText();
    EXPECT_TRUE(log.contains(QStringLiteral("> AUTH TLS")));
    EXPECT_TRUE(log.contains(QStringLiteral("> PROT P")));
    openEditAndSave();
}

TEST_F(EncryptedSite, SftpDocumentIsSavedBackWithCtrlS) {
    ASSERT_NO_FATAL_FAILURE(connectToSftpSite());
    // SFTP lists "." and "..": "Szukaj w:" shows the folder itself, not "..".
    EXPECT_EQ(browser->lookInList()->findText(QStringLiteral("..")), -1);
    EXPECT_EQ(browser->lookInList()->currentText(), browser->pathField()->text());
    // The question names the key's type as what it is (an SSH key has no subject).
    const QStringList asked = prompts.askedTexts(AskedPrompt::Kind::Confirm);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("Typ klucza: ssh-"))) << asked[0].toStdString();
    EXPECT_FALSE(asked[0].contains(QStringLiteral("Podmiot"))) << asked[0].toStdString();
    EXPECT_EQ(prompts.asked().front().buttons, Buttons::YesNoDefaultNo);
    openEditAndSave(root.path());
}

// vsftpd with TLS required everywhere: the certificate question stays open longer than a
// request may wait for the server, and the program goes on meanwhile (the handshake stands still,
// no loop of the question's own runs); "Tak" then lets the connection go on, and a document opened
// from it is edited and saved back with Ctrl+S.
TEST_F(EncryptedSite, CertificateQuestionLeftOpenPastTheDeadlineThenYesAtVsftpd) {
    TlsFtpServer vsftpd(FtpServerKind::Vsftpd, TlsSetting::Strict);
    if (vsftpd.unavailable()) GTEST_SKIP() << vsftpd.error().toStdString();
    ASSERT_TRUE(vsftpd.running()) << vsftpd.error().toStdString();
    const QString folder = vsftpd.rootFolder() + QStringLiteral("/www/sub");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The anonymous login (the user "ftp") replaces the file through a temporary name there.
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    QFile page(folder + QStringLiteral("/index.php"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<?php echo 'vsftpd'; ?>\r\n");
    page.close();

    const std::chrono::milliseconds deadline(2000);
    browser->setRequestTimeout(deadline);
    addSite(ftp::RemoteProtocol::FtpExplicitTls, vsftpd.port(), QString::fromStdString(vsftpd.login()));
    prompts.holdQuestions(true);
    run(cmd::FileOpenNet);
    browser->connectButton()->click();
    for (QDeadlineTimer wait(30000); prompts.heldQuestions() == 0 && !wait.hasExpired();)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_EQ(prompts.heldQuestions(), 1) << browser->statusWindow()->plainText().toStdString();
    // Twice the deadline passes with the question open; the window keeps working meanwhile.
    QTimer later;
    later.setSingleShot(true);
    later.start(2 * deadline);
    int turns = 0;
    while (later.isActive()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        ++turns;
    }
    EXPECT_GT(turns, 1);
    EXPECT_TRUE(browser->busy());
    EXPECT_FALSE(browser->statusWindow()->plainText().contains(QStringLiteral("426 Timeout")));
    prompts.queueAnswer(Answer::Yes);
    ASSERT_TRUE(prompts.answerHeld());
    settle();
    ASSERT_TRUE(browser->connected()) << browser->statusWindow()->plainText().toStdString();
    EXPECT_FALSE(sites->sites().site(0).trustedFingerprint.empty());

    enterFolder(QStringLiteral("www"));
    enterFolder(QStringLiteral("sub"));
    actOn(QStringLiteral("index.php"));
    DocumentPage* opened = ws().activePage();
    ASSERT_EQ(opened->document()->origin().shownPath(), QStringLiteral("[ftp]www/sub/index.php"));
    typeAndPressCtrlS(QStringLiteral("/* zmiana */"));
    settle();
    QFile stored(folder + QStringLiteral("/index.php"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray bytes = stored.readAll();
    EXPECT_TRUE(bytes.startsWith("/* zmiana */<?php echo 'vsftpd'; ?>")) << bytes.toStdString();
    EXPECT_EQ(bytes, fileOf(opened));
    EXPECT_EQ(opened->document()->state(), DocumentState::RemoteUnchanged);
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).isEmpty());
    EXPECT_TRUE(prompts.unexpected().isEmpty()) << prompts.unexpected().join('\n').toStdString();
}

// The question withdrawn: the emergency disconnect while it is open ends the connection, and the
// box goes with it.
TEST_F(EncryptedSite, EmergencyDisconnectWithdrawsAnOpenCertificateQuestion) {
    server = std::make_unique<PyFtpServer>(root.path(), QStringLiteral("127.0.0.1"),
                                           QStringList{QStringLiteral("--tls"), QStringLiteral("explicit"),
                                                       keys.file(QStringLiteral("serwer.pem"))});
    ASSERT_TRUE(server->running()) << server->error().toStdString();
    addSite(ftp::RemoteProtocol::FtpExplicitTls, server->port(), QStringLiteral("wertan"));
    prompts.holdQuestions(true);
    run(cmd::FileOpenNet);
    browser->connectButton()->click();
    for (QDeadlineTimer wait(30000); prompts.heldQuestions() == 0 && !wait.hasExpired();)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_EQ(prompts.heldQuestions(), 1);
    run(cmd::FtpAbort);
    settle();
    EXPECT_FALSE(browser->connected());
    EXPECT_FALSE(browser->busy());
    // The late answer finds nothing to answer.
    prompts.queueAnswer(Answer::Yes);
    EXPECT_FALSE(prompts.answerHeld());
    EXPECT_TRUE(sites->sites().site(0).trustedFingerprint.empty());
}

TEST_F(EncryptedSite, SavingToAStoppedSftpServerSaysWhyAsAnError) {
    ASSERT_NO_FATAL_FAILURE(connectToSftpSite());
    enterFolder(QStringLiteral("sub"));
    actOn(QStringLiteral("index.php"));
    DocumentPage* page = ws().activePage();
    ssh.reset(); // the server stops while the document is open

    window->show();
    QApplication::setActiveWindow(window.get());
    (void)QTest::qWaitForWindowActive(window.get());
    page->editor()->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("/* zmiana */"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    settle();
    if (browser->storeBackDialog()->isVisible() && browser->storeBackDialog()->connectButton()->isVisible()) {
        browser->storeBackDialog()->connectButton()->click();
        settle();
    }
    const QStringList errors = prompts.askedTexts(AskedPrompt::Kind::Error);
    ASSERT_FALSE(errors.isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    const QString said =
        QStringLiteral("Nie można zapisać pliku %1/sub/index.php na serwerze 127.0.0.1.\n").arg(root.path());
    EXPECT_TRUE(errors.last().startsWith(said)) << errors.last().toStdString();
    // The reason as the system gives it: the connection is refused.
    EXPECT_TRUE(errors.last().contains(QStringLiteral("refused"), Qt::CaseInsensitive))
        << errors.last().toStdString();
    EXPECT_TRUE(page->isChanged());
}

// Two sites with one address and login, told apart only by protocol and port: the one chosen is
// the one connected to, and the one set as current stays current.
TEST_F(FtpWindows, SitesSharingAnAddressAndLoginAreEachThemselves) {
    server = std::make_unique<PyFtpServer>(root.path(), QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(server->running()) << server->error().toStdString();
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    run(cmd::FtpSites);
    const struct {
        QString name;
        ftp::RemoteProtocol protocol;
        quint16 port;
    } made[] = {{QStringLiteral("Szyfrowany"), ftp::RemoteProtocol::FtpExplicitTls, closedPort},
                {QStringLiteral("Zwykły"), ftp::RemoteProtocol::Ftp, server->port()}};
    for (const auto& site : made) {
        sites->addButton()->click();
        for (const auto& [field, value] : {std::pair{sites->nameField(), site.name},
                                           {sites->addressField(), QStringLiteral("127.0.0.1")},
                                           {sites->loginField(), QStringLiteral("wertan")},
                                           {sites->passwordField(), QStringLiteral("tajne")}}) {
            field->setText(value);
            leave(field);
        }
        const int index = sites->protocolList()->findText(ftp::protocolLabel(site.protocol));
        sites->protocolList()->setCurrentIndex(index);
        emit sites->protocolList()->activated(index);
        sites->portField()->setValue(site.port);
    }
    sites->setCurrentButton()->click(); // the second site, just made
    sites->okButton()->click();

    // Shown again, the dialog keeps the second site as the current one.
    run(cmd::FtpSites);
    EXPECT_EQ(sites->currentSiteField()->text(), QStringLiteral("Zwykły"));
    EXPECT_EQ(sites->siteList()->currentText(), QStringLiteral("Zwykły"));
    EXPECT_EQ(sites->nameField()->text(), QStringLiteral("Zwykły"));
    sites->okButton()->click();

    // The browser selects it; choosing the first and then the second again connects to the
    // second's protocol and port.
    run(cmd::FileOpenNet);
    QComboBox* list = browser->siteList();
    EXPECT_EQ(list->currentText(), QStringLiteral("Zwykły"));
    for (const int index : {0, 1}) {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    browser->connectButton()->click();
    settle();
    ASSERT_TRUE(browser->connected()) << browser->statusWindow()->plainText().toStdString();
    EXPECT_FALSE(browser->statusWindow()->plainText().contains(QStringLiteral("AUTH TLS")));
    runAndSettle(cmd::FtpDisconnect);

    // The first site chosen in the browser connects with its own port, where nothing listens.
    list->setCurrentIndex(0);
    emit list->activated(0);
    browser->connectButton()->click();
    settle();
    EXPECT_FALSE(browser->connected());
    EXPECT_TRUE(browser->statusWindow()->plainText().contains(QStringLiteral("odrzucone")))
        << browser->statusWindow()->plainText().toStdString();
}

TEST_F(FtpWindows, PicturesForTheDocumentation) {
    const QString folder = qEnvironmentVariable("WERTAN_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set WERTAN_SCREENSHOT_DIR to write the pictures";
    const QDir out(folder);
    auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    };
    startServer();
    dir.write(
        QStringLiteral("program/data/sftp.dat2"),
        QByteArray::fromStdString(ftp::encodeSites({{"Serwer testowy", "127.0.0.1", "wertan", "tajne", true},
                                                    {"Moja strona", "ftp.example.pl", "jan", "", true}})));
    run(cmd::FtpSites);
    settle();
    EXPECT_TRUE(sites->grab().save(out.filePath(QStringLiteral("ftp_sites_dialog.png"))));
    sites->okButton()->click();

    run(cmd::ToolsFtpOptions);
    for (CollapsibleBand* band : options->bands())
        band->setExpanded(true);
    options->portField()->setCurrentText(QString::number(server->port()));
    settle();
    EXPECT_TRUE(options->grab().save(out.filePath(QStringLiteral("ftp_options_dialog.png"))));
    options->hostField()->setText(QStringLiteral("127.0.0.1"));
    options->loginField()->setText(QStringLiteral("wertan"));
    options->passwordField()->setText(QStringLiteral("tajne"));
    options->okButton()->click();

    root.write(QStringLiteral("styl.css"), "body {}\r\n");
    root.write(QStringLiteral("baza.sql"), "select 1;\r\n");
    root.write(QStringLiteral("naglowek.inc"), "<?php ?>\r\n");
    root.write(QStringLiteral("strona.html"), "<html></html>\r\n");
    connectBrowser();
    browser->fileView()->setCurrentItem(item(QStringLiteral("index.php")));
    settle();
    EXPECT_TRUE(browser->grab().save(out.filePath(QStringLiteral("ftp_remote_browser.png"))));
}

namespace {
template <typename Box> Box* openBox(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<Box*>(widget);
            box && box->objectName() == QLatin1String(name) && box->isVisible())
            return box;
    return nullptr;
}
} // namespace

// The boxes of the connection's questions: the call returns with the box open, the answer comes
// from its buttons through the event loop, and a withdrawn question's box closes unanswered.
TEST(QuestionBoxes, OpenWithoutWaitingAnswerFromTheirButtonsAndCloseWhenWithdrawn) {
    QtPrompts prompts;
    std::optional<Answer> answered;
    prompts.confirmLater(QStringLiteral("Zaufać serwerowi?"), Buttons::YesNoDefaultNo,
                         [&answered](Answer given) { answered = given; });
    QMessageBox* question = openBox<QMessageBox>("QuestionBox");
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(answered);
    EXPECT_EQ(question->defaultButton(), question->button(QMessageBox::No));
    question->button(QMessageBox::Yes)->click();
    EXPECT_EQ(answered, Answer::Yes);

    answered.reset();
    const LaterQuestions::Withdraw withdraw = prompts.confirmLater(
        QStringLiteral("Zaufać serwerowi?"), Buttons::YesNo, [&answered](Answer given) { answered = given; });
    const QPointer<QMessageBox> withdrawn = openBox<QMessageBox>("QuestionBox");
    ASSERT_FALSE(withdrawn.isNull());
    withdraw();
    QApplication::processEvents();
    EXPECT_TRUE(withdrawn.isNull() || !withdrawn->isVisible());
    EXPECT_FALSE(answered);

    std::optional<std::optional<QString>> secret;
    prompts.inputSecretLater(QStringLiteral("Hasło klucza SSH"), QStringLiteral("Podaj hasło:"),
                             [&secret](std::optional<QString> given) { secret = given; });
    QInputDialog* input = openBox<QInputDialog>("SecretBox");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->textEchoMode(), QLineEdit::Password);
    EXPECT_FALSE(secret);
    input->setTextValue(QStringLiteral("zażółć"));
    input->accept();
    ASSERT_TRUE(secret);
    EXPECT_EQ(*secret, QStringLiteral("zażółć"));
}

namespace {
// The main window with a keyring given to its FTP windows, one that answers or one that does not.
class FtpWindowsWithKeyring : public FtpWindows, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (!GetParam()) keyring.setUnavailable(QStringLiteral("brak sesji D-Bus"));
        setFtpSecretStore(&keyring);
        FtpWindows::SetUp();
        settleKeyring();
    }
    void TearDown() override {
        FtpWindows::TearDown();
        setFtpSecretStore(nullptr);
    }
    // The keyring answers from the event loop.
    static void settleKeyring() {
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
    }
    void addSiteWithPassword(const QString& name, const QString& password) {
        run(cmd::FtpSites);
        sites->addButton()->click();
        const std::pair<QLineEdit*, QString> fields[] = {
            {sites->nameField(), name},
            {sites->addressField(), QStringLiteral("ftp.example.pl")},
            {sites->loginField(), QStringLiteral("jan")},
            {sites->passwordField(), password}};
        for (const auto& [field, value] : fields) {
            field->setText(value);
            leave(field);
        }
        sites->okButton()->click();
        settleKeyring();
    }
    int notes() {
        int count = 0;
        for (const QString& text : messages())
            count += text.startsWith(QStringLiteral("Systemowy magazyn haseł (Secret Service) nie odpowiada"))
                         ? 1
                         : 0;
        return count;
    }
    ScriptedSecretStore keyring;
};
} // namespace

// A site's password typed in "Serwery FTP": in the keyring and not in the site file while the
// keyring answers; otherwise in the private file, with one note however many passwords follow.
TEST_P(FtpWindowsWithKeyring, SitePasswordGoesToTheKeyringOrStaysInThePrivateFile) {
    const bool answers = GetParam();
    addSiteWithPassword(QStringLiteral("Pierwszy"), QStringLiteral("haslo-pierwsze"));
    addSiteWithPassword(QStringLiteral("Drugi"), QStringLiteral("haslo-drugie"));
    const QByteArray file = readAll(userFile(QStringLiteral("data\\sftp.dat2")));
    EXPECT_EQ(file.contains("haslo-pierwsze"), !answers);
    EXPECT_EQ(file.contains("haslo-drugie"), !answers);
    EXPECT_EQ(modeOf(userFile(QStringLiteral("data\\sftp.dat2"))), 0600);
    EXPECT_EQ(keyring.secrets().values().contains(QStringLiteral("haslo-drugie")), answers);
    EXPECT_EQ(notes(), answers ? 0 : 1) << messages().join('\n').toStdString();
    // Shown again, the dialog still knows both passwords.
    run(cmd::FtpSites);
    EXPECT_EQ(sites->sites().site(0).password, "haslo-pierwsze");
    EXPECT_EQ(sites->sites().site(1).password, "haslo-drugie");
    sites->okButton()->click();
}

INSTANTIATE_TEST_SUITE_P(Keyring, FtpWindowsWithKeyring, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "answers" : "absent"; });

namespace {
// An SFTP site whose key has a passphrase, with a keyring given to the FTP windows.
class SftpKeyPassphrase : public EncryptedSite {
protected:
    void SetUp() override {
        setFtpSecretStore(&keyring);
        EncryptedSite::SetUp();
    }
    void TearDown() override {
        EncryptedSite::TearDown();
        setFtpSecretStore(nullptr);
    }
    ScriptedSecretStore keyring;
};
} // namespace

// The passphrase is asked once and then taken from the keyring; one that no longer opens the
// key is forgotten, asked again and the new one remembered.
TEST_F(SftpKeyPassphrase, AskedOnceThenTakenFromTheKeyring) {
    home_ = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(dir.path()));
    const QString clientKey = keys.file(QStringLiteral("klucz"));
    QString keyError;
    ASSERT_TRUE(makeKeyPair(clientKey, QStringLiteral("hasło klucza"), &keyError)) << keyError.toStdString();
    ssh =
        std::make_unique<SshServer>(SshServer::Options{root.path(), clientKey + QStringLiteral(".pub"), {}});
    ASSERT_TRUE(ssh->running()) << ssh->error().toStdString();
    addSite(ftp::RemoteProtocol::Sftp, ssh->port(), SshServer::user(), clientKey);
    const QString key = ftp::passphraseSecretKey(clientKey);
    const auto asked = [this] { return prompts.askedTexts(AskedPrompt::Kind::InputSecret).size(); };

    prompts.queueAnswer(Answer::Yes); // the unknown host key
    prompts.queueText(QStringLiteral("hasło klucza"));
    ASSERT_NO_FATAL_FAILURE(connectBrowser());
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(keyring.secrets().value(key), QStringLiteral("hasło klucza"));

    runAndSettle(cmd::FtpDisconnect);
    ASSERT_NO_FATAL_FAILURE(connectBrowser());
    EXPECT_EQ(asked(), 1);

    runAndSettle(cmd::FtpDisconnect);
    keyring.setSecret(key, QStringLiteral("dawne hasło"));
    prompts.queueText(QStringLiteral("hasło klucza"));
    ASSERT_NO_FATAL_FAILURE(connectBrowser());
    EXPECT_EQ(asked(), 2);
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::InputSecret)
                    .last()
                    .startsWith(QStringLiteral("Hasło nie pasuje")));
    EXPECT_EQ(keyring.secrets().value(key), QStringLiteral("hasło klucza"));
    EXPECT_TRUE(prompts.unexpected().isEmpty()) << prompts.unexpected().join('\n').toStdString();
}
