#pragma once
// The options the user sets, read by many parts of the program. They are one value: a part reads
// the current snapshot when it needs it, and a change (the options dialog confirmed, a menu item
// toggled, a new test address) replaces the whole snapshot and says so through `changed`. What a
// subsystem keeps while the program runs (the open project, the untitled counter, the browser's
// navigation) belongs to that subsystem, not here.
#include <QObject>
#include <QString>
#include <functional>

namespace wertan {

struct UserSettings {
    QString documentRoot; // from the program options
    QString testUrl;      // the address loaded on preview
    bool lowerCaseTags = false;
    // The generators, tag menus and templates write HTML5 (from the program options; off until
    // they are read, as an earlier version's options file says).
    bool html5 = false;
    int openConversion = 0; // 0 to ISO-8859-2, 1 to Windows-1250, 2 none
    int saveConversion = 0;
    QString browserPath;
    // New documents are UTF-8 unless the user chose Windows-1250 (kept in the settings store).
    bool newDocumentsInUtf8 = true;
    // The documents open at exit are opened again at the next start (kept in the settings store).
    bool reopenLastSession = true;
    bool operator==(const UserSettings&) const = default;
};

class CurrentSettings : public QObject {
    Q_OBJECT
public:
    explicit CurrentSettings(UserSettings initial = {}, QObject* parent = nullptr);

    const UserSettings& values() const { return values_; }
    // Replaces the snapshot; `changed` follows when any value differs.
    void replace(const UserSettings& next);
    // Replaces the snapshot with a copy that `edit` changed.
    void change(const std::function<void(UserSettings&)>& edit);

signals:
    void changed();

private:
    UserSettings values_;
};

// The document root before the options are read: the user's public web folder.
QString defaultDocumentRoot();
// The address of the page index.php3 at the root of the local web server.
QString defaultTestUrl();

} // namespace wertan
