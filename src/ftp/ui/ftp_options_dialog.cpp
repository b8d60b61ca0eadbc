/*
 * Builds the "Opcje FTP" dialog from four collapsible bands and keeps two copies of the options:
 * settings_, the connection settings in memory, and record_, the record written to the options
 * file. readFile loads the file, settles the password through the StoredPasswords object when one
 * is set, and fills the fields. open reads the file again, refills the site list from the sites
 * dialog and applies its current site. confirm turns the fields back into settings, stores passive
 * mode in the settings store and writes the record. setStoredPasswords has to come before
 * createStep, because readFile only consults passwords_ when it is already set.
 */
#include "ftp/ui/ftp_options_dialog.h"

#include "ftp/stored_passwords.h"
#include "ftp/ui/ftp_sites_dialog.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "text/win1250.h"
#include "widgets/collapsible_band.h"
#include "widgets/ui_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wertan {

// The references to prompts, store and sites are kept, so those objects must outlive the dialog.
// Every widget is parented to the dialog or to a band body, so Qt deletes them together with it.
FtpOptionsDialog::FtpOptionsDialog(Prompts& prompts, SettingsStore& store, QString filePath,
                                   FtpSitesDialog& sites, QString workingFolder, QWidget* parent)
    : QDialog(parent), prompts_(prompts), store_(store), filePath_(std::move(filePath)), sites_(sites) {
    setObjectName(QStringLiteral("FormFTPOptions"));
    setWindowTitle(QStringLiteral("Opcje FTP"));

    auto* hostBand = new CollapsibleBand(QStringLiteral("Gospodarz (HOST)"), true, this);
    siteCombo_ = new QComboBox(hostBand->body());
    siteCombo_->setObjectName(QStringLiteral("ComboBoxServers"));
    host_ = new QLineEdit(hostBand->body());
    host_->setObjectName(QStringLiteral("HostNameEdit"));
    host_->setMinimumWidth(300);
    port_ = new QComboBox(hostBand->body());
    port_->setObjectName(QStringLiteral("PortEdit"));
    // The field is editable, so any port text can be typed into it; "ftp" is its only preset item.
    port_->setEditable(true);
    port_->addItem(QStringLiteral("ftp"));
    // The field sits in a row with its button, out of its label's reach: it carries the label's word.
    port_->setAccessibleName(QStringLiteral("Port"));
    port_->lineEdit()->setAccessibleName(QStringLiteral("Port"));
    sitesButton_ = new QPushButton(QStringLiteral("Serwery FTP..."), hostBand->body());
    sitesButton_->setObjectName(QStringLiteral("BtnServers"));
    passiveBox_ = new QCheckBox(QStringLiteral("Tryb pasywny (PASV): połączenia danych nawiązuje program"),
                                hostBand->body());
    passiveBox_->setObjectName(QStringLiteral("CheckBoxPassive"));
    passiveBox_->setToolTip(QStringLiteral("Tryb pasywny"));
    passiveBox_->setStatusTip(QStringLiteral(
        "Zalecany za routerem domowym lub zaporą sieciową, przy których tryb aktywny zawodzi."));
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(port_, 1);
    portRow->addWidget(sitesButton_);
    auto* hostForm = new QFormLayout(hostBand->body());
    hostForm->addRow(QStringLiteral("Serwer FTP:"), siteCombo_);
    hostForm->addRow(QStringLiteral("Nazwa gospodarza/Adres:"), host_);
    hostForm->addRow(QStringLiteral("Port:"), portRow);
    hostForm->addRow(passiveBox_);

    auto* userBand = new CollapsibleBand(QStringLiteral("Użytkownik (USER)"), true, this);
    login_ = new QLineEdit(userBand->body());
    login_->setObjectName(QStringLiteral("UserNameEdit"));
    password_ = new QLineEdit(userBand->body());
    password_->setObjectName(QStringLiteral("PassWordEdit"));
    password_->setEchoMode(QLineEdit::Password);
    anonymous_ =
        new QCheckBox(QStringLiteral("Loguj się jako użytkownik anonimowy (anonymous)"), userBand->body());
    anonymous_->setObjectName(QStringLiteral("CheckBoxByAnonymous"));
    savePassword_ = new QCheckBox(QStringLiteral("Zapamiętaj hasło"), userBand->body());
    savePassword_->setObjectName(QStringLiteral("CheckBoxSavePassword"));
    auto* userForm = new QFormLayout(userBand->body());
    userForm->addRow(QStringLiteral("Nazwa użytkownika/Login:"), login_);
    userForm->addRow(QStringLiteral("Hasło:"), password_);
    userForm->addRow(anonymous_);
    userForm->addRow(savePassword_);

    auto* tempBand = new CollapsibleBand(QStringLiteral("Tymczasowe pliki FTP"), false, this);
    // The path is shown with the platform's separators; on Windows, for example, "C:/a/b" appears
    // as "C:\a\b".
    workingFolder_ = new QLineEdit(QDir::toNativeSeparators(workingFolder), tempBand->body());
    workingFolder_->setObjectName(QStringLiteral("DirectoryEditTemp"));
    workingFolder_->setAccessibleName(QStringLiteral("Katalog tymczasowych plików FTP"));
    workingFolder_->setReadOnly(true); // the working folder is the program's own private folder
    auto* tempColumn = new QVBoxLayout(tempBand->body());
    tempColumn->addWidget(
        new QLabel(QStringLiteral("Wpisz albo wybierz ścieżkę do tymczasowego katalogu:"), tempBand->body()));
    tempColumn->addWidget(workingFolder_);

    auto* autoBand = new CollapsibleBand(QStringLiteral("Automatyzacja"), false, this);
    connectOnOpenDialog_ = new QCheckBox(
        QStringLiteral("Łącz z serwerem ftp przy otwarciu okna dialogowego: \"Otwórz z sieci\""),
        autoBand->body());
    connectOnOpenDialog_->setObjectName(QStringLiteral("CheckBoxConnectOnOpenDialog"));
    connectOnSave_ =
        new QCheckBox(QStringLiteral("Łącz z serwerem ftp przy zapisywaniu pliku."), autoBand->body());
    connectOnSave_->setObjectName(QStringLiteral("CheckBoxConnectOnSave"));
    disconnectAfterOpen_ =
        new QCheckBox(QStringLiteral("Rozłączaj po wczytaniu pliku z serwera ftp.."), autoBand->body());
    disconnectAfterOpen_->setObjectName(QStringLiteral("CheckBoxConnectAfterOpen"));
    disconnectAfterSave_ =
        new QCheckBox(QStringLiteral("Rozłączaj po zapisaniu pliku na serwerze ftp."), autoBand->body());
    disconnectAfterSave_->setObjectName(QStringLiteral("CheckBoxConnectAfterSave"));
    auto* autoColumn = new QVBoxLayout(autoBand->body());
    for (QCheckBox* box : {connectOnOpenDialog_, connectOnSave_, disconnectAfterOpen_, disconnectAfterSave_})
        autoColumn->addWidget(box);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("BtnOK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel_->setObjectName(QStringLiteral("BtnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* column = new QVBoxLayout(this);
    // bands_ holds the bands in the order they are stacked, top to bottom, and bands() returns
    // that order.
    for (CollapsibleBand* band : {hostBand, userBand, tempBand, autoBand}) {
        column->addWidget(band);
        bands_ << band;
    }
    column->addStretch(1);
    column->addLayout(buttons);
    // With a fixed-size constraint the dialog takes its layout's size hint, so it grows and
    // shrinks as bands expand or collapse.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // activated is emitted only by user interaction, so the setCurrentIndex call in fillSiteList
    // never applies a site on its own.
    connect(siteCombo_, &QComboBox::activated, this, &FtpOptionsDialog::applySite);
    connect(sitesButton_, &QPushButton::clicked, &sites_, &FtpSitesDialog::open);
    connect(anonymous_, &QCheckBox::clicked, this, &FtpOptionsDialog::anonymousToggled);
    connect(ok_, &QPushButton::clicked, this, &FtpOptionsDialog::confirm);
    connect(cancel_, &QPushButton::clicked, this, &FtpOptionsDialog::cancel);
    // While the dialog is hidden, changes are ignored because open refills the list and applies
    // the site itself. While it is shown, the list is rebuilt and the current site applied again,
    // which overwrites the host, login and password fields.
    connect(&sites_, &FtpSitesDialog::sitesChanged, this, [this] {
        if (!isVisible()) return;
        fillSiteList();
        if (sites_.currentSiteIndex() >= 0) applySite(sites_.currentSiteIndex());
    });
}

// Each text is converted to Windows-1250 bytes. Passive mode and the working folder are not part
// of the form: confirm stores passive mode separately.
ftp::FtpOptionsForm FtpOptionsDialog::form() const {
    ftp::FtpOptionsForm f;
    f.host = toWin1250(host_->text());
    f.port = toWin1250(port_->currentText());
    f.login = toWin1250(login_->text());
    f.password = toWin1250(password_->text());
    f.anonymous = anonymous_->isChecked();
    f.savePassword = savePassword_->isChecked();
    f.connectOnOpenDialog = connectOnOpenDialog_->isChecked();
    f.connectOnSave = connectOnSave_->isChecked();
    f.disconnectAfterOpen = disconnectAfterOpen_->isChecked();
    f.disconnectAfterSave = disconnectAfterSave_->isChecked();
    return f;
}

// The anonymous state is applied last because its branch overwrites the login and password that
// were set just above. In the other case the password is hidden again.
void FtpOptionsDialog::setForm(const ftp::FtpOptionsForm& f) {
    host_->setText(fromWin1250(f.host));
    port_->setCurrentText(fromWin1250(f.port));
    login_->setText(fromWin1250(f.login));
    password_->setText(fromWin1250(f.password));
    savePassword_->setChecked(f.savePassword);
    connectOnOpenDialog_->setChecked(f.connectOnOpenDialog);
    connectOnSave_->setChecked(f.connectOnSave);
    disconnectAfterOpen_->setChecked(f.disconnectAfterOpen);
    disconnectAfterSave_->setChecked(f.disconnectAfterSave);
    anonymous_->setChecked(f.anonymous);
    login_->setEnabled(!f.anonymous);
    if (f.anonymous) {
        // The anonymous presentation: the login fixed, the placeholder password readable.
        login_->setText(QString::fromLatin1(ftp::kAnonymousLogin));
        password_->setText(QString::fromLatin1(ftp::kAnonymousPassword));
        password_->setEchoMode(QLineEdit::Normal);
    } else {
        password_->setEchoMode(QLineEdit::Password);
    }
}

// This slot is wired to clicked, so only a user's click reaches it, not setChecked. Unchecking the
// box empties both fields, so the fixed anonymous values are not kept as a real login.
void FtpOptionsDialog::anonymousToggled(bool on) {
    login_->setEnabled(!on);
    if (on) {
        login_->setText(QString::fromLatin1(ftp::kAnonymousLogin));
        password_->setText(QString::fromLatin1(ftp::kAnonymousPassword));
        password_->setEchoMode(QLineEdit::Normal);
    } else {
        login_->clear();
        password_->clear();
        password_->setEchoMode(QLineEdit::Password);
    }
}

// A message alone still counts as a usable load. When the load is neither loaded nor carries a
// message, settings_ and record_ keep what they held before; record_ stays empty if no read has
// succeeded yet.
void FtpOptionsDialog::readFile() {
    ftp::OptionsFileLoad load = ftp::loadOptionsFile(filePath_);
    if (!load.message.isEmpty()) prompts_.message(load.message);
    if (!load.error.isEmpty()) prompts_.error(load.error);
    if (load.loaded || !load.message.isEmpty()) {
        settings_ = load.options;
        record_ = load.options;
        // A password found in the file is handed to the store. Failing that, a password the store
        // already knows is used. Otherwise one is requested, and its answer arrives later through
        // passwordArrived. record_ then takes the same password, so a later write keeps it.
        if (passwords_) {
            const QString key = ftp::optionsSecretKey();
            if (!settings_.password.empty())
                passwords_->foundInFile(key, settings_.password);
            else if (const auto known = passwords_->known(key))
                settings_.password = *known;
            else
                passwords_->fetch(key);
            record_->password = settings_.password;
        }
    }
    // The fields are refilled even after a failed load, so they always show the settings currently
    // in memory.
    setForm(ftp::formFromOptions(settings_));
    // Passive mode lives in the settings store, not in the options file.
    passive_ = ftp::readPassiveMode(store_);
    passiveBox_->setChecked(passive_);
}

void FtpOptionsDialog::setStoredPasswords(ftp::StoredPasswords* passwords) {
    passwords_ = passwords;
    if (!passwords_) return;
    // A password that arrives is used only if it is for the options key, a record exists and the
    // record has no password yet, so a password read from the file always wins.
    connect(passwords_, &ftp::StoredPasswords::passwordArrived, this,
            [this](const QString& key, const QByteArray& password) {
                if (key != ftp::optionsSecretKey() || !record_ || !record_->password.empty()) return;
                record_->password = password.toStdString();
                // settings_ keeps a password that is already there, for example one copied from a
                // site by applySite.
                if (!settings_.password.empty()) return;
                settings_.password = record_->password;
                // The fields show it unless the user is editing them.
                if (!isVisible()) setForm(ftp::formFromOptions(settings_));
            });
    // When the password moves between the keyring and the file, the record is written again.
    // Nothing is written before a record exists.
    connect(passwords_, &ftp::StoredPasswords::placeChanged, this, [this] {
        QString error;
        if (record_ && !writeRecord(&error)) prompts_.error(error);
    });
}

// record_ must be set by the caller, as confirm and the placeChanged handler ensure. The copy
// leaves record_ holding the real password, while forFile decides what the file receives.
bool FtpOptionsDialog::writeRecord(QString* error) {
    ftp::FtpOptions stored = *record_;
    if (passwords_) stored.password = passwords_->forFile(ftp::optionsSecretKey(), stored.password);
    return ftp::writeOptionsFile(filePath_, stored, error);
}

// At start-up only the file is read; the site list is filled later, by open.
void FtpOptionsDialog::createStep() {
    readFile();
}

void FtpOptionsDialog::fillSiteList() {
    siteCombo_->clear();
    siteCombo_->addItems(sites_.siteNames());
    siteCombo_->setCurrentIndex(sites_.currentSiteIndex());
}

// The file is read before the site is applied, so the current site's address, login and password
// replace the file's values in both the fields and settings_.
void FtpOptionsDialog::open() {
    readFile();
    fillSiteList();
    if (sites_.currentSiteIndex() >= 0) applySite(sites_.currentSiteIndex());
    // Application-modal yet shown without a nested event loop, so open returns at once and the
    // outcome is reported through confirmed.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

// Out-of-range indices are ignored; an empty site combo reports -1, for instance. The port is not
// taken from the site but from the "Port:" field, converted and cut to its first kPortCapacity
// bytes.
void FtpOptionsDialog::applySite(int index) {
    const ftp::FtpSiteList& list = sites_.sites();
    if (index < 0 || index >= list.count()) return;
    const ftp::FtpSite& site = list.site(index);
    appliedSite_ = index;
    settings_.host = site.address;
    settings_.login = site.login;
    settings_.password = site.password;
    settings_.port = toWin1250(port_->currentText()).substr(0, ftp::kPortCapacity);
    host_->setText(fromWin1250(site.address));
    login_->setText(fromWin1250(site.login));
    // The password field shows the site's password, so that "OK" keeps the password of the site
    // that was chosen.
    password_->setText(fromWin1250(site.password));
    // "Zapamiętaj hasło" is ticked exactly when the chosen site has a password.
    savePassword_->setChecked(!site.password.empty());
}

// settings_ comes from the whole form, while the record comes from recordToStore, so the two can
// differ. The busy cursor covers only the write.
void FtpOptionsDialog::confirm() {
    const ftp::FtpOptionsForm f = form();
    settings_ = ftp::optionsFromForm(f);
    passive_ = passiveBox_->isChecked();
    ftp::writePassiveMode(store_, passive_);
    QString error;
    bool written = false;
    {
        BusyCursor busy;
        record_ = ftp::recordToStore(f);
        written = writeRecord(&error);
    }
    // A failed write is reported, but the dialog still closes and confirmed is still emitted.
    if (!written) prompts_.error(error);
    done(QDialog::Accepted);
    emit confirmed();
}

// The typed values stay in the fields; the next open reads the file again and refills them.
void FtpOptionsDialog::cancel() {
    done(QDialog::Rejected);
}

} // namespace wertan
