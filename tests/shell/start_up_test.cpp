// The start of the program: no message of it opens underneath the welcome window.
#include "main_window_harness.h"
#include "shell/ui/welcome_window.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace wertan;
using namespace wertan::test;

namespace {

// Passes every question on and notes whether the welcome window was on screen when it came.
class WatchedPrompts : public Prompts {
public:
    // Keeps a reference to the inner prompts and a pointer to the welcome window, so both must
    // outlive this object. In the test they are declared before it in the same loop body.
    WatchedPrompts(Prompts& inner, QWidget* welcome) : inner_(inner), welcome_(welcome) {}
    // One entry per question, in the order the questions came; true means the welcome window was
    // visible when that question was asked.
    std::vector<bool> welcomeShownAtQuestion;

    // Every override calls note() before passing the question on, so the visibility recorded is
    // the one at the moment the question arrives, not after the inner prompts have answered.
    void message(const QString& text) override {
        note();
        inner_.message(text);
    }
    void error(const QString& text) override {
        note();
        inner_.error(text);
    }
    Answer confirm(const QString& text, Buttons buttons) override {
        note();
        return inner_.confirm(text, buttons);
    }
    QStringList openFiles(const FileDialogRequest& request) override {
        note();
        return inner_.openFiles(request);
    }
    QString saveFile(const FileDialogRequest& request) override {
        note();
        return inner_.saveFile(request);
    }
    QString chooseFolder(const QString& title, const QString& start) override {
        note();
        return inner_.chooseFolder(title, start);
    }
    std::optional<QString> inputText(const QString& title, const QString& prompt,
                                     const QString& initial) override {
        note();
        return inner_.inputText(title, prompt, initial);
    }
    std::optional<QString> inputSecret(const QString& title, const QString& prompt) override {
        note();
        return inner_.inputSecret(title, prompt);
    }
    std::optional<std::uint32_t> chooseColor(std::uint32_t initial) override {
        note();
        return inner_.chooseColor(initial);
    }
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override {
        note();
        return inner_.chooseFont(initial);
    }

private:
    void note() { welcomeShownAtQuestion.push_back(welcome_->isVisible()); }
    Prompts& inner_;
    QWidget* welcome_;
};

// For root, a file with only the owner's write permission is still readable, which is why
// unreadableFile() has a second branch.
class StartUp : public MainWindowHarness {
protected:
    // A regular file that cannot be read: a locked file for a normal user; for root, who reads
    // every file, a write-only kernel file when the machine has one.
    QString unreadableFile() {
        if (::geteuid() != 0) {
            const QString path = fileIn(QStringLiteral("zamkniety.php"), "x");
            QFile::setPermissions(path, QFileDevice::WriteOwner);
            return path;
        }
        // A candidate is used only if it exists as a regular file and opening it for reading
        // actually fails; the first one that passes both checks is returned.
        for (const char* candidate :
             {"/sys/bus/pci/rescan", "/sys/kernel/mm/ksm/run_unused", "/sys/power/wakeup_count_unused"}) {
            const QString path = QString::fromLatin1(candidate);
            QFile file(path);
            if (QFileInfo(path).isFile() && !file.open(QIODevice::ReadOnly)) return path;
        }
        // An empty path means no unreadable file was found, and the test skips the row that needs
        // one.
        return {};
    }
};

} // namespace

TEST_F(StartUp, NoMessageOfTheStartUpOpensUnderTheWelcomeWindow) {
    const QString unreadable = unreadableFile();
    const struct {
        const char* what;
        std::function<QStringList()> prepare; // returns the command-line arguments
        AskedPrompt::Kind kind;
    } rows[] = {
        {"the options file went missing after the first start",
         [&] {
             // The options file is removed from the user folder before start, so start-up must
             // report it with a Message.
             QFile::remove(userFile(QStringLiteral("config\\prog.dat2")));
             return QStringList{};
         },
         AskedPrompt::Kind::Message},
        {"a file argument that cannot be read", [&] { return QStringList{unreadable}; },
         AskedPrompt::Kind::Error},
        {"a tag file is missing",
         [&] {
             // The tag file is removed from the program folder, so loading the tag menus at start
             // must end in an Error.
             QFile::remove(programDir + QStringLiteral("/data/styltags.dat"));
             return QStringList{};
         },
         AskedPrompt::Kind::Error},
    };
    for (const auto& row : rows) {
        // Only the row that passes a file argument depends on the unreadable file; it is
        // recognised by the word "argument" in its description.
        if (unreadable.isEmpty() && row.kind == AskedPrompt::Kind::Error &&
            std::string_view(row.what).find("argument") != std::string_view::npos) {
            std::fprintf(stderr, "note: no unreadable file on this machine; \"%s\" not tried\n", row.what);
            continue;
        }
        // Any window from the previous row is destroyed and the recorded questions are cleared, so
        // askedTexts sees only this row's start.
        window.reset();
        prompts.clear();
        const QStringList arguments = row.prepare();
        // The welcome window is shown before start, so a question that arrives while it is still
        // on screen is recorded as true.
        WelcomeWindow welcome;
        welcome.show();
        // The chain is guarded, then watched, then prompts. The program asks through guarded, so
        // watched notes visibility only after guarded has handled each question.
        WatchedPrompts watched(prompts, &welcome);
        WelcomeAwarePrompts guarded(watched);
        guarded.setWelcomeWindow(&welcome);
        promptsInUse = &guarded;
        start(arguments);
        EXPECT_FALSE(prompts.askedTexts(row.kind).isEmpty()) << row.what;
        // Without at least one noted question, the loop below would pass without checking
        // anything.
        ASSERT_FALSE(watched.welcomeShownAtQuestion.empty()) << row.what;
        for (bool shown : watched.welcomeShownAtQuestion)
            EXPECT_FALSE(shown) << row.what << ": a message opened under the welcome window";
        EXPECT_FALSE(welcome.isVisible()) << row.what;
        window.reset(); // before the prompts it asks through go
        // promptsInUse points at guarded, which lives on the stack, so it is cleared before
        // guarded goes out of scope at the end of the iteration.
        promptsInUse = nullptr;
    }
}
