/*
 * Edits a list of FTP and SFTP sites held in list_. Each line edit writes its text back to the
 * current site when it loses focus, through an event filter, while the port, protocol, anonymous
 * and key-file controls write back through their own signals. readFile loads the site file, keeps
 * its extra records so writeFile can hand them back, settles the passwords through the
 * StoredPasswords object and emits sitesChanged. The refilling_ flag stops the dialog's own
 * filling of its widgets from being stored as user edits. chosenSite_ remembers the site set as
 * current across opens and removals. readFailed_ stops the file from being written after a failed
 * read.
 */
#include "ftp/ui/ftp_sites_dialog.h"

#include "ftp/stored_passwords.h"
#include "platform/prompts.h"
#include "text/win1250.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace wertan {

namespace {
// The protocol combo lists these in this order, so a combo index is an index into this array, and
// showSite maps back with std::find.
constexpr ftp::RemoteProtocol kProtocols[] = {ftp::RemoteProtocol::Ftp, ftp::RemoteProtocol::FtpExplicitTls,
                                              ftp::RemoteProtocol::FtpImplicitTls, ftp::RemoteProtocol::Sftp};
} // namespace

FtpSitesDialog::FtpSitesDialog(Prompts& prompts, QString filePath, QWidget* parent)
    : QDialog(parent), prompts_(prompts), filePath_(std::move(filePath)) {
    setObjectName(QStringLiteral("FormFTPServers"));
    setWindowTitle(QStringLiteral("Serwery FTP"));

    siteCombo_ = new QComboBox(this);
    siteCombo_->setObjectName(QStringLiteral("ComboBoxServers"));
    siteCombo_->setMinimumWidth(260);
    // "Brak" stays shown until a site is set as current.
    currentSite_ = new QLineEdit(QStringLiteral("Brak"), this);
    currentSite_->setObjectName(QStringLiteral("EditCurrentServer"));
    currentSite_->setReadOnly(true);

    siteGroup_ = new QGroupBox(QStringLiteral("Serwer"), this);
    auto* siteGroup = siteGroup_;
    name_ = new QLineEdit(siteGroup);
    name_->setObjectName(QStringLiteral("EditSerName"));
    address_ = new QLineEdit(siteGroup);
    address_->setObjectName(QStringLiteral("EditSerAdres"));
    protocol_ = new QComboBox(siteGroup);
    protocol_->setObjectName(QStringLiteral("ComboBoxProtocol"));
    for (ftp::RemoteProtocol protocol : kProtocols)
        protocol_->addItem(ftp::protocolLabel(protocol));
    port_ = new QSpinBox(siteGroup);
    port_->setObjectName(QStringLiteral("SpinPort"));
    // 0 cannot be shown; a stored 0, meaning "no port", is displayed as the protocol's default
    // port.
    port_->setRange(1, 65535);
    auto* siteForm = new QFormLayout(siteGroup);
    siteForm->addRow(QStringLiteral("Nazwa:"), name_);
    siteForm->addRow(QStringLiteral("Adres:"), address_);
    siteForm->addRow(QStringLiteral("Protokół:"), protocol_);
    siteForm->addRow(QStringLiteral("Port:"), port_);

    loginGroup_ = new QGroupBox(QStringLiteral("Logowanie"), this);
    auto* loginGroup = loginGroup_;
    login_ = new QLineEdit(loginGroup);
    login_->setObjectName(QStringLiteral("UserNameEdit"));
    // SFTP only: the private key to log in with (else ssh-agent and the password are tried).
    keyFile_ = new QLineEdit(loginGroup);
    keyFile_->setObjectName(QStringLiteral("EditKeyFile"));
    keyFile_->setToolTip(QStringLiteral("Plik klucza prywatnego SSH (tylko dla SFTP)"));
    chooseKeyFile_ = new QPushButton(QStringLiteral("..."), loginGroup);
    chooseKeyFile_->setObjectName(QStringLiteral("ButtonKeyFile"));
    chooseKeyFile_->setMaximumWidth(32);
    password_ = new QLineEdit(loginGroup);
    password_->setObjectName(QStringLiteral("PassWordEdit"));
    password_->setEchoMode(QLineEdit::Password);
    anonymous_ = new QCheckBox(QStringLiteral("Loguj się jako użytkownik anonimowy (anonymous)"), loginGroup);
    anonymous_->setObjectName(QStringLiteral("CheckBoxByAnonymous"));
    auto* loginForm = new QFormLayout(loginGroup);
    loginForm->addRow(QStringLiteral("Login:"), login_);
    loginForm->addRow(QStringLiteral("Hasło:"), password_);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(keyFile_);
    keyRow->addWidget(chooseKeyFile_);
    loginForm->addRow(QStringLiteral("Plik klucza:"), keyRow);
    loginForm->addRow(anonymous_);

    add_ = new QPushButton(QStringLiteral("Dodaj"), this);
    add_->setObjectName(QStringLiteral("BtnAdd"));
    remove_ = new QPushButton(QStringLiteral("Usuń"), this);
    remove_->setObjectName(QStringLiteral("BtnRemove"));
    setCurrent_ = new QPushButton(QStringLiteral("Ustaw jako aktualny"), this);
    setCurrent_->setObjectName(QStringLiteral("BtnSetCurrent"));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("BtnOK"));
    ok_->setDefault(true);

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Serwer:"), siteCombo_);
    top->addRow(QStringLiteral("Aktualny serwer:"), currentSite_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(remove_);
    buttons->addWidget(setCurrent_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(siteGroup);
    column->addWidget(loginGroup);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);

    // Focus-out on these five fields stores their text into the current site; see eventFilter.
    for (QLineEdit* field : {name_, address_, login_, password_, keyFile_})
        field->installEventFilter(this);
    connect(chooseKeyFile_, &QPushButton::clicked, this, &FtpSitesDialog::chooseKeyFile);
    connect(siteCombo_, &QComboBox::activated, this, &FtpSitesDialog::chooseSite);
    connect(anonymous_, &QCheckBox::clicked, this, &FtpSitesDialog::anonymousToggled);
    connect(protocol_, &QComboBox::activated, this, &FtpSitesDialog::protocolChosen);
    // valueChanged also fires when showSite calls setValue, hence the refilling_ guard. With a
    // default of 21, for example, choosing 21 stores 0 and choosing 2121 stores 2121.
    connect(port_, &QSpinBox::valueChanged, this, [this](int port) {
        if (refilling_ || list_.currentIndex() < 0) return;
        const ftp::FtpSite& site = list_.site(list_.currentIndex());
        // The protocol's own port is stored as "no port", so the site follows its protocol.
        list_.setPort(port == ftp::defaultPort(site.protocol) ? 0 : quint16(port));
    });
    connect(add_, &QPushButton::clicked, this, &FtpSitesDialog::addSite);
    connect(remove_, &QPushButton::clicked, this, &FtpSitesDialog::removeSite);
    // Only the label and chosenSite_ change here; the list's current index is already this site.
    connect(setCurrent_, &QPushButton::clicked, this, [this] {
        currentSite_->setText(name_->text());
        chosenSite_ = list_.currentIndex();
    });
    connect(ok_, &QPushButton::clicked, this, &FtpSitesDialog::confirm);
}

// Names come in list order, so combo indices match site indices.
QStringList FtpSitesDialog::siteNames() const {
    QStringList names;
    for (const std::string& name : list_.names())
        names << fromWin1250(name);
    return names;
}

void FtpSitesDialog::readFile() {
    ftp::SiteFileLoad load = ftp::loadSiteFile(filePath_);
    if (!load.message.isEmpty()) prompts_.message(load.message);
    if (!load.error.isEmpty()) prompts_.error(load.error);
    // Only an error without a message marks the read as failed. An error that also has a message
    // still allows writing.
    readFailed_ = !load.error.isEmpty() && load.message.isEmpty();
    // The list is replaced when there is no error, or when an error still yielded some sites.
    // Otherwise the previous list stays.
    if (load.error.isEmpty() || !load.sites.empty()) {
        list_.setSites(std::move(load.sites));
        extraRecords_ = std::move(load.extraRecords);
        takePasswords();
    }
    rebuildList();
    // The signal is emitted on every read; the options dialog ignores it while hidden.
    emit sitesChanged();
}

void FtpSitesDialog::setStoredPasswords(ftp::StoredPasswords* passwords) {
    passwords_ = passwords;
    if (!passwords_) return;
    connect(passwords_, &ftp::StoredPasswords::passwordArrived, this, &FtpSitesDialog::passwordArrived);
    // Moved into the keyring, or back into the file: the file is written as it now should be.
    connect(passwords_, &ftp::StoredPasswords::placeChanged, this, [this] {
        if (!readFailed_) writeFile();
    });
}

// Each site takes its password from the file, from the store's known value or from a later fetch,
// in that order of preference.
void FtpSitesDialog::takePasswords() {
    if (!passwords_) return;
    for (int i = 0; i < list_.count(); ++i) {
        ftp::FtpSite& site = list_.site(i);
        const QString key = ftp::siteSecretKey(site);
        if (!site.password.empty()) {
            passwords_->foundInFile(key, site.password);
        } else if (const auto known = passwords_->known(key)) {
            site.password = *known;
        } else {
            passwords_->fetch(key);
        }
    }
}

// Every site with an empty password and a matching key is filled. The visible field is updated
// only for the current site, and only if nothing was typed there and the site is not anonymous.
void FtpSitesDialog::passwordArrived(const QString& key, const QByteArray& password) {
    for (int i = 0; i < list_.count(); ++i) {
        ftp::FtpSite& site = list_.site(i);
        if (!site.password.empty() || ftp::siteSecretKey(site) != key) continue;
        site.password = password.toStdString();
        if (i == list_.currentIndex() && password_->text().isEmpty() && !anonymous_->isChecked())
            password_->setText(fromWin1250(site.password));
    }
}

void FtpSitesDialog::createStep() {
    readFile();
}

// If the remembered site is gone because the list shrank, the first site becomes current. The
// combo is rebuilt again because the current index may have changed since readFile.
void FtpSitesDialog::open() {
    readFile();
    if (!list_.isEmpty()) {
        // The site set as current stays current; the first site until one is set.
        const int current = chosenSite_ >= 0 && chosenSite_ < list_.count() ? chosenSite_ : 0;
        list_.setCurrentIndex(current);
        currentSite_->setText(fromWin1250(list_.site(current).name));
    }
    rebuildList();
    showSite(list_.currentIndex());
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

// The flag stays set while the combo is cleared and refilled. On an empty list it is disabled and
// left with no selection (-1).
void FtpSitesDialog::rebuildList() {
    refilling_ = true;
    siteCombo_->clear();
    siteCombo_->addItems(siteNames());
    siteCombo_->setEnabled(!list_.isEmpty());
    siteCombo_->setCurrentIndex(list_.currentIndex());
    refilling_ = false;
}

// refilling_ keeps setValue on the port box and any focus changes from writing these values back
// into the list.
void FtpSitesDialog::showSite(int index) {
    refilling_ = true;
    // With no site chosen (an empty list) there is nothing the fields could be stored into: they
    // are emptied and closed until "Dodaj" makes a site, so nothing typed into them is lost.
    const bool chosen = index >= 0 && index < list_.count();
    siteGroup_->setEnabled(chosen);
    loginGroup_->setEnabled(chosen);
    remove_->setEnabled(chosen);
    setCurrent_->setEnabled(chosen);
    if (!chosen) {
        for (QLineEdit* field : {name_, address_, login_, password_, keyFile_})
            field->clear();
        protocol_->setCurrentIndex(0);
        port_->setValue(ftp::defaultPort(kProtocols[0]));
        anonymous_->setChecked(false);
    } else {
        const ftp::FtpSite& site = list_.site(index);
        name_->setText(fromWin1250(site.name));
        address_->setText(fromWin1250(site.address));
        login_->setText(fromWin1250(site.login));
        password_->setText(fromWin1250(site.password));
        protocol_->setCurrentIndex(int(
            std::find(std::begin(kProtocols), std::end(kProtocols), site.protocol) - std::begin(kProtocols)));
        // A stored 0 is shown as the protocol's default port.
        port_->setValue(site.port != 0 ? site.port : ftp::defaultPort(site.protocol));
        keyFile_->setText(QString::fromStdString(site.keyFile));
        // Only SFTP uses a key file, so the key field and its button are usable only then.
        keyFile_->setEnabled(site.protocol == ftp::RemoteProtocol::Sftp);
        chooseKeyFile_->setEnabled(site.protocol == ftp::RemoteProtocol::Sftp);
    }
    refilling_ = false;
}

void FtpSitesDialog::chooseSite(int index) {
    list_.setCurrentIndex(index);
    showSite(index);
}

// Stores happen only on focus-out and never while the dialog refills itself. The event is always
// passed on to QDialog.
bool FtpSitesDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !refilling_) {
        for (QLineEdit* field : {name_, address_, login_, password_})
            if (watched == field) storeField(field);
        // A local path, kept as UTF-8 beside the site records.
        if (watched == keyFile_ && list_.currentIndex() >= 0)
            list_.setKeyFile(keyFile_->text().toStdString());
    }
    return QDialog::eventFilter(watched, event);
}

// Returns false only when setName rejects the name as blank; every other field is always accepted.
// Only a name change rebuilds the combo and emits sitesChanged.
bool FtpSitesDialog::storeField(QLineEdit* field) {
    if (list_.currentIndex() < 0) return true;
    const std::string text = toWin1250(field->text());
    // The field then shows what the site holds (a text too long for its field is cut).
    auto showStored = [field](const std::string& stored) {
        if (field->text() != fromWin1250(stored)) field->setText(fromWin1250(stored));
    };
    if (field == name_) {
        if (!list_.setName(text)) {
            prompts_.message(ftp::blankSiteNameMessage());
            // Back to the field once the focus change that caused this has settled.
            QTimer::singleShot(0, name_, [this] { name_->setFocus(); });
            return false;
        }
        showStored(list_.site(list_.currentIndex()).name);
        rebuildList();
        emit sitesChanged();
    } else if (field == address_) {
        list_.setAddress(text);
        showStored(list_.site(list_.currentIndex()).address);
    } else if (field == login_) {
        list_.setLogin(text);
        showStored(list_.site(list_.currentIndex()).login);
    } else if (field == password_) {
        list_.setPassword(text);
        showStored(list_.site(list_.currentIndex()).password);
    }
    return true;
}

// Choosing the protocol the site already has changes nothing. Otherwise showSite refreshes the
// fields, so a stored port of 0 now shows the new protocol's default and the key-file controls
// follow the protocol.
void FtpSitesDialog::protocolChosen(int index) {
    if (list_.currentIndex() < 0 || index < 0 || index >= int(std::size(kProtocols))) return;
    const ftp::FtpSite& site = list_.site(list_.currentIndex());
    const ftp::RemoteProtocol protocol = kProtocols[index];
    if (protocol == site.protocol) return;
    // Another protocol speaks with another server program: the trust given to the old one's
    // certificate or key does not carry over.
    list_.setTrustedFingerprint({});
    list_.setProtocol(protocol);
    showSite(list_.currentIndex());
}

// A cancelled choice leaves everything unchanged. Only the first file chosen is used. It is stored
// at once, because setting the text does not pass through focus-out.
void FtpSitesDialog::chooseKeyFile() {
    if (list_.currentIndex() < 0) return;
    FileDialogRequest request;
    request.title = QStringLiteral("Plik klucza prywatnego SSH");
    request.filter = QStringLiteral("Wszystkie pliki|*");
    request.fileName = keyFile_->text();
    const QStringList chosen = prompts_.openFiles(request);
    if (chosen.isEmpty()) return;
    keyFile_->setText(chosen.first());
    list_.setKeyFile(chosen.first().toStdString());
}

// Reached only by a user's click. The site's password is cleared either way, and setPasswordInUse
// records whether a password is used at all.
void FtpSitesDialog::anonymousToggled(bool on) {
    // The field shows what the site holds: a cleared field is a cleared password.
    password_->clear();
    password_->setEnabled(!on);
    list_.setPassword({});
    list_.setPasswordInUse(!on);
}

// add fails when the list already holds kMaxSites sites. Otherwise the list's current site is
// shown and its name field focused and selected, so the first keystroke replaces it.
void FtpSitesDialog::addSite() {
    if (!list_.add()) {
        prompts_.message(QStringLiteral("Lista serwerów FTP jest pełna: można zapisać najwyżej %1 serwerów.")
                             .arg(ftp::kMaxSites));
        return;
    }
    rebuildList();
    showSite(list_.currentIndex());
    emit sitesChanged();
    name_->setFocus();
    name_->selectAll();
}

// chosenSite_ follows the removal. For example, with the chosen site at 3 and site 1 removed, it
// becomes 2; if the chosen site itself is removed, it becomes -1; a chosen site below the removed
// one keeps its index.
void FtpSitesDialog::removeSite() {
    if (list_.isEmpty()) return;
    // The site set as current keeps its place among the sites that remain.
    const int removed = list_.currentIndex();
    if (chosenSite_ == removed)
        chosenSite_ = -1;
    else if (chosenSite_ > removed)
        --chosenSite_;
    list_.removeCurrent();
    rebuildList();
    showSite(list_.currentIndex());
    emit sitesChanged();
}

// The copy keeps the real passwords in list_ while forFile decides what each site's file entry
// gets. The extra records read from the file are passed back to writeSiteFile. A failure is
// reported here and returns false.
bool FtpSitesDialog::writeFile() {
    QString error;
    std::vector<ftp::FtpSite> stored = list_.sites();
    // The keyring keeps the passwords while it answers; the file then holds none.
    if (passwords_)
        for (ftp::FtpSite& site : stored)
            site.password = passwords_->forFile(ftp::siteSecretKey(site), site.password);
    if (ftp::writeSiteFile(filePath_, stored, &error, extraRecords_)) return true;
    prompts_.error(error);
    return false;
}

// After a failed read nothing is written, so the file that could not be read is not replaced.
void FtpSitesDialog::writeAtExit() {
    if (!readFailed_) writeFile();
}

// A blank name keeps the dialog open. The key-file field is not in this loop; it is stored by its
// own focus-out or by the chooser.
void FtpSitesDialog::confirm() {
    // The field being edited is stored first, as leaving it would.
    if (QWidget* focused = focusWidget())
        for (QLineEdit* field : {name_, address_, login_, password_})
            if (focused == field && !storeField(field)) return;
    writeFile();
    // The sites' final fields reach whatever shows the current site (the options, the browser):
    // names announce themselves as they change, the other fields only here.
    emit sitesChanged();
    done(QDialog::Accepted);
}

} // namespace wertan
