#pragma once
// The program directory and the files under it. Relative program paths (programfiles::kOptions, or a
// path the class catalogue stores with backslashes) become native separators here.
//
// The program directory holds the delivered tree and is only read. What the program writes goes to
// folders of the running user: settings and lists to the configuration folder, files the user adds
// (classes and their pictures) to the data folder. Where both are the program directory (the
// one-folder layout), everything is read and written there.
#include <QString>

#include <optional>

namespace wertan {

class ProgramPaths {
public:
    // The one-folder layout: the delivered files and the user's files in one directory.
    explicit ProgramPaths(QString directory);
    // The delivered tree in `directory`, the user's settings in `configDirectory`, his additions in
    // `dataDirectory`, the state of his sessions (recovery journals, the last session) in
    // `stateDirectory` (the data folder when none is given).
    ProgramPaths(QString directory, QString configDirectory, QString dataDirectory,
                 QString stateDirectory = {});
    // The running user's folders: $XDG_CONFIG_HOME/wertanphp, $XDG_DATA_HOME/wertanphp and
    // $XDG_STATE_HOME/wertanphp (~/.config, ~/.local/share and ~/.local/state when those are not set).
    static ProgramPaths forCurrentUser(const QString& programDirectory);

    // Each directory is kept with a trailing separator.
    const QString& directory() const { return directory_; }
    const QString& configDirectory() const { return configDirectory_; }
    const QString& dataDirectory() const { return dataDirectory_; }
    // Where the program keeps what must outlive a run but is no setting: the recovery journals of
    // unsaved documents and the list of documents open at exit. The one-folder layout keeps it in
    // a "state" folder of the program directory.
    const QString& stateDirectory() const { return stateDirectory_; }
    bool hasUserFolders() const { return configDirectory_ != directory_ || dataDirectory_ != directory_; }

    // Where a file is read: the user's own copy when he has one, else the delivered file. A settings
    // file the user has not got yet and that is not delivered is named where it will be written.
    QString file(const QString& relativePath) const;
    // Where the program writes a file: settings and lists into the configuration folder, anything
    // else into the data folder under the same relative path.
    QString userFile(const QString& relativePath) const;
    // The program directory followed by the relative path; a doubled separator from joining is kept.
    QString deliveredFile(const QString& relativePath) const;

    // For a settings file or list the program writes, the name it has in the configuration folder.
    static std::optional<QString> settingsFileName(const QString& relativePath);

private:
    QString directory_;
    QString configDirectory_;
    QString dataDirectory_;
    QString stateDirectory_;
};

// Turns a path written with backslashes into native separators.
QString nativeSeparators(QString path);

} // namespace wertan
