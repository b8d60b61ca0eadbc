// A large document in the whole main window, as the program runs it.
//
//   bench_main_window write FILE BYTES
//       writes a generated PHP page (HTML around PHP blocks, scripts and style sheets, SQL in
//       strings, Polish texts) of BYTES bytes in UTF-8 with LF line ends, the same for the same size.
//   bench_main_window open FILE [--off] [--serve]
//       opens FILE in the main window and measures. With every feature on (the default) FILE's
//       folder is the project (the index and the diagnostics take it) and should be a git working
//       tree holding FILE (the change marks); the recovery journal, the file watcher and the
//       colouring are on as in the program. --off opens the same file with the journal, the index,
//       the diagnostics and the colouring off (run.sh gives it a copy outside any repository, named
//       .txt, so there are no marks and no colouring); the file watcher stays, as it cannot be
//       switched off. --serve opens the file and then only runs until its standard input closes,
//       for run.sh to type into it through xdotool as into the other editors.
//
// Measured (one line of key=value pairs on standard output):
//   open_ms      from the call that opens the file until the editor is on screen with the lines
//                it shows coloured (wall clock); start_ms the same from the process's start
//   settled_ms   from the open until the process's CPU falls quiet (the index, the checks, the marks)
//   b1_ms, b2_ms CPU of the whole process (every thread) per keystroke of the first and the second
//                batch of 20 letters typed at the end of the text by key events to the focused
//                widget, 30 ms apart, from the first key until the last one is handled
//   b1_after50_ms, b1_after500_ms  CPU in the 50 ms after the first batch's last key and from 50
//                to 500 ms (the same for b2)
//   peak_mb, rss_mb  the process's peak resident set (VmHWM) and its resident set at the end
//   rss_open_mb, rss_settled_mb  the resident set once the text is on screen and once settled
#include "editor/ui/code_editor.h"
#include "platform/keyboard_toggles.h"
#include "platform/memory_release.h"
#include "platform/scripted/scripted_launcher.h"
#include "platform/scripted/scripted_prompts.h"
#include "platform/settings_store.h"
#include "recovery/recovery_journal.h"
#include "recovery/recovery_session.h"
#include "settings/user_settings.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring/code_insight_windows.h"
#include "shell/ui/wiring/index_windows.h"
#include "shell/ui/wiring/program_parts.h"
#include "shell/user_files.h"
#include "text/document_text.h"
#include "text/file_bytes.h"
#include "text/win1250.h"

#include "corpus.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace wertan;

namespace {

constexpr int kKeys = 20;
constexpr int kKeyGapMs = 30;
constexpr int kDeadlineMs = 300000;

double cpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A field of /proc/self/status in MB ("VmHWM", "VmRSS").
double statusMb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
    return 0;
}

// Milliseconds since the process started (the kernel's start time, in clock ticks).
double processAgeMs() {
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), {});
    const std::size_t close = stat.rfind(')');
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long start = 0;
    // Field 22 of the line; the two before the name's end are pid and comm.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) start = std::stoull(field);
    std::ifstream uptimeFile("/proc/uptime");
    double uptime = 0;
    uptimeFile >> uptime;
    return (uptime - double(start) / double(::sysconf(_SC_CLK_TCK))) * 1e3;
}

int writePage(const char* path, std::size_t bytes) {
    // The colouring benchmark's PHP pages, in UTF-8 with LF line ends as a Linux developer keeps them.
    const std::string win1250 =
        lexers::bench::GenerateCorpus(lexers::Language::Php, bytes + bytes / 8 + 4096);
    std::string utf8 = win1250ToUtf8(win1250);
    std::string text;
    text.reserve(utf8.size());
    for (char c : utf8)
        if (c != '\r') text += c;
    std::string().swap(utf8);
    // Cut at the line end nearest below the size.
    std::size_t end = text.rfind('\n', bytes > 0 ? bytes - 1 : 0);
    text.resize(end == std::string::npos ? bytes : end + 1);
    QString error;
    if (!writeFileAtomically(QString::fromLocal8Bit(path), text, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

// Runs the event loop for a while; it sleeps when there is nothing to do, as the program's does.
void pumpFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the process's CPU stays under 5 % for three tenths of a second in a
// row; returns the time from `since` until the last busy tenth ended.
double settle(const QElapsedTimer& since) {
    int quiet = 0;
    double lastBusy = double(since.elapsed());
    while (quiet < 3 && since.elapsed() < kDeadlineMs) {
        const double before = cpuMs();
        pumpFor(100);
        if (cpuMs() - before < 5) {
            ++quiet;
        } else {
            quiet = 0;
            lastBusy = double(since.elapsed());
        }
    }
    return lastBusy;
}

void settleNow() {
    QElapsedTimer now;
    now.start();
    settle(now);
}

// Whether the editor is on screen with the lines it shows coloured.
bool colouredOnScreen(CodeEditor* editor) {
    if (!editor->isVisible() || !editor->viewport()->isVisible()) return false;
    const long first = editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long shown = editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    const long lastLine =
        std::min(first + shown, editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) - 1);
    const long needed = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                              static_cast<unsigned long>(lastLine));
    return editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) >= needed;
}

struct Batch {
    double perKey = 0, after50 = 0, after500 = 0;
};

Batch typeBatch(const char* letters) {
    Batch batch;
    const double start = cpuMs();
    for (int k = 0; k < kKeys; ++k) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) break;
        QTest::sendKeyEvent(QTest::Click, focused, Qt::Key_unknown, QString(QLatin1Char(letters[k % 26])),
                            Qt::NoModifier);
        QApplication::processEvents();
        if (k + 1 < kKeys) pumpFor(kKeyGapMs);
    }
    const double typed = cpuMs();
    batch.perKey = (typed - start) / kKeys;
    pumpFor(50);
    const double at50 = cpuMs();
    batch.after50 = at50 - typed;
    pumpFor(450);
    batch.after500 = cpuMs() - at50;
    return batch;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "write")
        return writePage(argv[2], std::size_t(std::atoll(argv[3])));
    if (argc < 3 || std::string(argv[1]) != "open") {
        std::fputs("usage: bench_main_window write FILE BYTES | open FILE [--off] [--serve]\n", stderr);
        return 2;
    }
    bool off = false, serve = false;
    for (int i = 3; i < argc; ++i) {
        off = off || std::string(argv[i]) == "--off";
        serve = serve || std::string(argv[i]) == "--serve";
    }
    // As the program does at its start.
    releaseLargeBlocksWhenFreed();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(v, QFile::encodeName(home.filePath(QString::fromLatin1(v))));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wertan PHP"));
    const QString file = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    if (!QFileInfo(file).isFile()) {
        std::fprintf(stderr, "Nie ma pliku %s.\n", qPrintable(file));
        return 1;
    }
    const ProgramPaths paths = ProgramPaths::forCurrentUser(QStringLiteral(WERTAN_BUILD_PROGRAM_DIR));
    prepareUserFiles(paths);
    ScriptedPrompts prompts;
    SettingsStore store(home.filePath(QStringLiteral("settings.ini")));
    ScriptedLauncher launcher;
    ScriptedKeyboardToggles keyboard;
    MainWindow window(ShellServices{prompts, store, launcher, keyboard, paths});
    window.createOtherWindows({});
    const QString folder = QFileInfo(file).absolutePath();
    QDir elsewhere(home.path());
    elsewhere.mkpath(QStringLiteral("pusty"));
    window.currentSettings().change([&](UserSettings& s) {
        s.documentRoot = off ? elsewhere.filePath(QStringLiteral("pusty")) : folder;
    });
    IndexWiring& wiring = *window.parts().index;
    if (off) {
        wiring.insight()->setChecking(false);
        wiring.insight()->setCheckingOutsideProject(false);
    }
    window.resize(1280, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    // Measured in the process, the page opens once the project's index is built and the program has
    // settled, so the figures are the page's alone. Served to the outside measure, it opens at once,
    // as the program opens the files it is started with while the index is built beside it.
    if (!serve) {
        if (!QTest::qWaitFor([&] { return !wiring.root().isEmpty() && !wiring.index().isBuilding(); },
                             kDeadlineMs))
            return 1;
        settleNow();
    }

    QElapsedTimer opening;
    opening.start();
    DocumentPage* page = window.workspace().openDocument(file, upperExtension(file));
    CodeEditor* editor = page ? page->editor() : nullptr;
    if (!editor) return 1;
    if (off) {
        // The journal hears nothing more of the document: neither its editor's edits nor the
        // document's own signals (a journal that heard a change without its edit would take the
        // text for one no file holds and copy it whole).
        QObject::disconnect(editor, &CodeEditor::textEdited, nullptr, nullptr);
        QObject::disconnect(editor, &CodeEditor::textReset, nullptr, nullptr);
        editor->setReportsEdits(false);
        if (auto* session = window.findChild<RecoverySession*>())
            if (RecoveryJournal* journal = session->journal(page->document()))
                QObject::disconnect(page->document(), nullptr, journal, nullptr);
    }
    if (!QTest::qWaitFor([&] { return colouredOnScreen(editor); }, kDeadlineMs)) return 1;
    // One more round of events, in which the coloured lines are painted.
    QApplication::processEvents();
    const double openMs = double(opening.elapsed());
    const double startMs = processAgeMs();
    const double rssOpen = statusMb("VmRSS");
    const double settledMs = settle(opening);
    const double rssSettled = statusMb("VmRSS");

    if (serve) {
        std::printf("ready open_ms=%.0f start_ms=%.0f settled_ms=%.0f\n", openMs, startMs, settledMs);
        std::fflush(stdout);
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                input.setEnabled(false);
                QApplication::quit();
            }
        });
        QApplication::exec();
        std::printf("peak_mb=%.1f\n", statusMb("VmHWM"));
        return 0;
    }

    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    settleNow();
    const Batch first = typeBatch("abcdefghijklmnopqrstuvwxyz");
    settleNow();
    const Batch second = typeBatch("zyxwvutsrqponmlkjihgfedcba");
    settleNow();
    std::printf("file=%s bytes=%lld features=%s open_ms=%.0f start_ms=%.0f settled_ms=%.0f "
                "b1_ms=%.3f b1_after50_ms=%.2f b1_after500_ms=%.2f b2_ms=%.3f b2_after50_ms=%.2f "
                "b2_after500_ms=%.2f rss_open_mb=%.1f rss_settled_mb=%.1f rss_mb=%.1f peak_mb=%.1f\n",
                qPrintable(QFileInfo(file).fileName()), QFileInfo(file).size(), off ? "off" : "on", openMs,
                startMs, settledMs, first.perKey, first.after50, first.after500, second.perKey,
                second.after50, second.after500, rssOpen, rssSettled, statusMb("VmRSS"), statusMb("VmHWM"));
    return 0;
}
