#pragma once
// Builds the real main window offscreen with scripted dialogs, launcher and keyboard, and a
// settings store in a temporary INI file.
#include "editor/ui/code_editor.h"
#include "editor/ui/editor_environment.h"
#include "ftp/ftp_options.h"
#include "platform/keyboard_toggles.h"
#include "platform/scripted/scripted_launcher.h"
#include "platform/scripted/scripted_prompts.h"
#include "platform/settings_store.h"
#include "servers/server_settings.h"
#include "settings/program_options.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/user_files.h"
#include "support/temp_dir.h"
#include "widgets/web_engine.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace wertan::test {

// Points the XDG folders of this process at a test's own folders while it runs.
class PrivateXdgFolders {
public:
    explicit PrivateXdgFolders(const QString& base) {
        for (const char* name : kNames) {
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qputenv(name, (base + QLatin1Char('/') + QString::fromLatin1(name).toLower()).toUtf8());
        }
    }
    ~PrivateXdgFolders() {
        for (const Saved& s : saved_)
            s.set ? qputenv(s.name, s.value) : qunsetenv(s.name);
    }

private:
    static constexpr const char* kNames[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"};
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> saved_;
};

class MainWindowHarness : public ::testing::Test {
protected:
    TempDir dir;
    // Each case is a new user of the program: his settings go to folders of its own.
    PrivateXdgFolders xdg{dir.path()};
    ScriptedPrompts prompts;
    std::unique_ptr<SettingsStore> store =
        std::make_unique<SettingsStore>(dir.file(QStringLiteral("settings.ini")));
    ScriptedLauncher launcher;
    ScriptedKeyboardToggles keyboard;
    std::unique_ptr<MainWindow> window;
    // A private copy of the staged program tree, so that a test may take delivered files away.
    QString programDir = privateProgramTree();

    // What the window asks through instead of `prompts` (a wrapper around them), when set before start().
    Prompts* promptsInUse = nullptr;

    void SetUp() override { start({}); }

    // The program directory with this user's folders, as the program finds them.
    ProgramPaths paths() const { return ProgramPaths::forCurrentUser(programDir); }
    // Where the program keeps a settings file or an addition of this user.
    QString userFile(const QString& relativePath) const { return paths().userFile(relativePath); }

    // Starts the program as it starts: the user's files first (made at his first start), then the
    // main window with its other windows.
    void start(const QStringList& arguments) {
        window.reset();
        prepareUserFiles(paths());
        window = std::make_unique<MainWindow>(
            ShellServices{promptsInUse ? *promptsInUse : prompts, *store, launcher, keyboard, paths()});
        window->createOtherWindows(arguments);
    }

    DocumentWorkspace& ws() { return window->workspace(); }
    void run(CommandId id) {
        QAction* a = window->action(id);
        ASSERT_NE(a, nullptr) << id.storedName();
        a->trigger();
    }
    QStringList captions() {
        QStringList result;
        for (int i = 0; i < ws().count(); ++i)
            result << ws().page(i)->document()->caption();
        return result;
    }
    std::string text(int index) { return ws().page(index)->editor()->documentBytes(); }
    std::string activeText() { return ws().activeEditor()->documentBytes(); }
    // Types text at the caret as the user would (one undoable edit that marks the document changed).
    void type(const QString& s) {
        CodeEditor* e = ws().activeEditor();
        e->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, static_cast<unsigned long>(0),
                         s.toUtf8().constData());
    }
    QStringList questions() { return prompts.askedTexts(AskedPrompt::Kind::Confirm); }
    QString fileIn(const QString& name, const QByteArray& bytes) { return dir.write(name, bytes); }

    QString privateProgramTree() {
        const QDir staged(QString::fromUtf8(WERTAN_BUILD_PROGRAM_DIR));
        const QString target = dir.file(QStringLiteral("program"));
        QDir().mkpath(target + QStringLiteral("/config"));
        QDirIterator it(staged.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry = it.nextFileInfo();
            const QString relative = staged.relativeFilePath(entry.filePath());
            if (relative == QStringLiteral("wertanphp") || relative == web_engine::moduleFileName() ||
                relative == QStringLiteral("pomoc") || relative.startsWith(QStringLiteral("pomoc/")))
                continue; // not the executable nor the web engine's module (loaded from the build);
                          // the read-only help tree is linked below
            if (entry.isDir())
                QDir().mkpath(target + QLatin1Char('/') + relative);
            else
                QFile::copy(entry.filePath(), target + QLatin1Char('/') + relative);
        }
        if (staged.exists(QStringLiteral("pomoc")))
            QFile::link(staged.filePath(QStringLiteral("pomoc")), target + QStringLiteral("/pomoc"));
        // The delivered built-in web server starts with the program; a test starts it only when it
        // means to, so that tests running side by side do not compete for its port.
        HttpServerSettings http = deliveredHttpServerSettings();
        http.phpAutostart = false;
        writeHttpServerFile(target + QStringLiteral("/config/httpserv/path.dat"), http, nullptr);
        return target;
    }
};

} // namespace wertan::test
