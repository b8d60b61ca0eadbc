#pragma once
// "Serwery FTP": the list of stored FTP sites (name, address, protocol, port, login, password),
// kept in data\sftp.dat2 and the file beside it. Created once at start-up (when the file is read); only shown
// and hidden afterwards. The list lives for the whole run and is written when the program ends.
#include "ftp/ftp_sites.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace wertan {

class Prompts;
namespace ftp {
class StoredPasswords;
}

class FtpSitesDialog : public QDialog {
    Q_OBJECT
public:
    FtpSitesDialog(Prompts& prompts, QString filePath, QWidget* parent = nullptr);

    // Where the sites' passwords are kept (the keyring while one answers); set before the
    // creation step. Without it they stay in the site file.
    void setStoredPasswords(ftp::StoredPasswords* passwords);
    // The creation step: the file read into the list.
    void createStep();
    // Reads the file again, selects the first site and shows the dialog (modal, without waiting).
    void open() override;
    // "OK": writes the list and closes.
    void confirm();
    // Writes the whole list; false after showing the error.
    bool writeFile();
    // The destroy step: the list is written, unless the file could not be read (writing the
    // empty list would then destroy it).
    void writeAtExit();

    ftp::FtpSiteList& sites() { return list_; }
    const ftp::FtpSiteList& sites() const { return list_; }
    // The current site, -1 while the list is empty.
    int currentSiteIndex() const { return list_.currentIndex(); }
    QStringList siteNames() const;
    QString filePath() const { return filePath_; }

    QComboBox* siteList() const { return siteCombo_; }
    QLineEdit* currentSiteField() const { return currentSite_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* addressField() const { return address_; }
    QLineEdit* loginField() const { return login_; }
    QLineEdit* passwordField() const { return password_; }
    QCheckBox* anonymousBox() const { return anonymous_; }
    QComboBox* protocolList() const { return protocol_; }
    QSpinBox* portField() const { return port_; }
    QLineEdit* keyFileField() const { return keyFile_; }
    QPushButton* keyFileButton() const { return chooseKeyFile_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* setCurrentButton() const { return setCurrent_; }
    QPushButton* okButton() const { return ok_; }

signals:
    // The site names changed (added, removed or renamed).
    void sitesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readFile();
    // Passwords the file held go to the keyring; those it does not hold come from there.
    void takePasswords();
    void passwordArrived(const QString& key, const QByteArray& password);
    void rebuildList();
    void showSite(int index);
    void chooseSite(int index);
    // Stores a field into the current site as it loses the focus; false when refused.
    bool storeField(QLineEdit* field);
    void anonymousToggled(bool on);
    void protocolChosen(int index);
    void chooseKeyFile();
    void addSite();
    void removeSite();

    Prompts& prompts_;
    QString filePath_;
    ftp::StoredPasswords* passwords_ = nullptr;
    ftp::FtpSiteList list_;
    // The site "Ustaw jako aktualny" made current, -1 for none: shown as "Aktualny serwer:" and
    // selected each time the dialog is shown.
    int chosenSite_ = -1;
    std::string extraRecords_;
    QComboBox* siteCombo_;
    QGroupBox* siteGroup_;
    QGroupBox* loginGroup_;
    QLineEdit* currentSite_;
    QLineEdit* name_;
    QLineEdit* address_;
    QLineEdit* login_;
    QLineEdit* password_;
    QCheckBox* anonymous_;
    QComboBox* protocol_;
    QSpinBox* port_;
    QLineEdit* keyFile_;
    QPushButton* chooseKeyFile_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* setCurrent_;
    QPushButton* ok_;
    bool refilling_ = false;
    bool readFailed_ = false;
};

} // namespace wertan
