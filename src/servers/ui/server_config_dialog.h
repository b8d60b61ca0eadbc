#pragma once
// "Konfiguracja serwerów HTTP i danych": the type of each server and, below it, the page of that
// type's settings. It is created once and only shown and hidden afterwards; each opening fills the
// fields with the settings in force, so "Anuluj" drops what was typed. "OK" checks that the folders
// hold the control programs and hands the fields over.
#include "servers/server_commands.h"
#include "servers/server_settings.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace wertan {

class Prompts;

class ServerConfigDialog : public QDialog {
    Q_OBJECT
public:
    explicit ServerConfigDialog(Prompts& prompts, QWidget* parent = nullptr);

    // Fills every field (of all pages) and selects the types.
    void setFields(const HttpServerSettings& http, const DataServerSettings& data);
    // The fields' values, the types included.
    void readFields(HttpServerSettings* http, DataServerSettings* data) const;

    // The preview's test address, kept with the servers' settings.
    void setTestUrl(const QString& url);
    QString testUrl() const;
    // The document root the preview and the built-in server use, edited here as well: choosing
    // Apache puts the folder Apache serves in it.
    void setDocumentRoot(const QString& folder);
    QString documentRoot() const;
    // What choosing Apache offers (test address and the folder it serves).
    std::function<ApacheOffer()> apacheOffer;

    // Runs on "OK" with the fields' values; the dialog closes when it returns true.
    std::function<bool(const HttpServerSettings&, const DataServerSettings&)> onConfirm;

    QComboBox* httpTypeBox() const { return httpType_; }
    QComboBox* dataTypeBox() const { return dataType_; }
    // A field by its object name ("EditPath", "EditPath2", "EditPhpProgram", "EditHttpStart", ...).
    QLineEdit* field(const QString& name) const;
    QCheckBox* check(const QString& name) const;
    // Presses "OK".
    void confirm();

private:
    QWidget* folderPage(const char* pageName, const QString& label, const char* fieldName,
                        const QString& hint, const QStringList& files, const char* checkName,
                        const QString& checkCaption, bool program);
    QWidget* customPage(const char* pageName, const QString& group, const char* prefix);
    QLineEdit* pathField(QWidget* parent, const char* name, bool program, QWidget** row);
    void switchPage(QStackedWidget* pages, int index);

    void offerApache();
    void onHttpTypeChanged(int index);
    // The Apache page's note: the folder and the address the test address reaches it at, and
    // whether the program's own configuration or the system's runs it.
    void updateApacheNote();
    bool eventFilter(QObject* watched, QEvent* event) override;

    Prompts& prompts_;
    QLineEdit* testUrl_;
    QLineEdit* documentRoot_;
    QLabel* apacheNote_;
    QComboBox* dataType_;
    QStackedWidget* dataPages_;
    QComboBox* httpType_;
    QStackedWidget* httpPages_;
    // The built-in server's address and folder while Apache's offer stands in for them.
    struct BuiltInFields {
        QString testUrl;
        QString documentRoot;
    };
    std::optional<BuiltInFields> builtInFields_;
    int shownHttpType_ = -1;
};

} // namespace wertan
