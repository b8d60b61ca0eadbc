// The cost of diagnostics as you type, in the whole main window: the same typing into a large file
// of a real project (WordPress by default) with the background checks on and off, interleaved
// rounds. Each round types bursts of keystrokes, every burst followed by the pause in which the
// index reads the edits and (when on) the document is checked and marked. Reported: the UI
// thread's time per keystroke (the key press and the events of the moment), the whole process's
// CPU per keystroke (every thread: index, checks), and the time from the end of a burst until the
// marks are in the text. Ratios are on / off of the same run.
//   bench_typing_diagnostics [FOLDER [FILE]]   (default: WordPress, wp-includes/formatting.php)
#include "editor/ui/code_editor.h"
#include "platform/keyboard_toggles.h"
#include "platform/scripted/scripted_launcher.h"
#include "platform/scripted/scripted_prompts.h"
#include "platform/settings_store.h"
#include "settings/user_settings.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring/code_insight_windows.h"
#include "shell/ui/wiring/index_windows.h"
#include "shell/ui/wiring/program_parts.h"
#include "shell/user_files.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace wertan;

namespace {

constexpr int kBursts = 8;
constexpr int kKeysPerBurst = 12;
constexpr int kRounds = 4;
constexpr int kDeadlineMs = 60000;

double cpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Figures {
    std::vector<double> uiPerKey;   // ms
    std::vector<double> cpuPerKey;  // ms
    std::vector<double> marksAfter; // ms from the burst's end
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One round: bursts typed on a line of its own at the end of the file, each followed by the pause.
// Whether the misspelt call of the burst is marked.
bool marked(const CodeInsight& insight, const QString& path) {
    for (const index::Diagnostic& d : insight.problemsOf(path))
        if (d.message.contains(QStringLiteral("nie_ma_jej"))) return true;
    return false;
}

void round(MainWindow& window, CodeEditor* editor, const QString& path, bool checking, Figures& f) {
    CodeInsight& insight = *window.parts().index->insight();
    insight.setChecking(checking);
    const double cpuStart = cpuMs();
    double ui = 0;
    for (int b = 0; b < kBursts; ++b) {
        for (int k = 0; k < kKeysPerBurst; ++k) {
            // A misspelt call typed and taken back, so each burst leaves something to mark.
            const QChar c = QStringLiteral("nie_ma_jej()")[k % 12];
            QElapsedTimer t;
            t.start();
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QApplication::processEvents();
            ui += double(t.nsecsElapsed()) / 1e6;
        }
        QElapsedTimer pause;
        pause.start();
        // The pause: the index takes the edits, then (when on) the checks report.
        if (checking) {
            if (!QTest::qWaitFor([&] { return marked(insight, path); }, kDeadlineMs))
                std::fprintf(stderr, "Brak znacznika po serii %d.\n", b);
            f.marksAfter.push_back(double(pause.elapsed()));
        } else {
            QTest::qWait(IndexWiring::kEditPauseMs + 100); // a person's pause; nothing to wait for
        }
        for (int k = 0; k < kKeysPerBurst; ++k)
            QTest::keyClick(editor, Qt::Key_Backspace);
        // The call taken back: its mark goes after the next pause, before the next burst.
        if (checking && !QTest::qWaitFor([&] { return !marked(insight, path); }, kDeadlineMs))
            std::fprintf(stderr, "Znacznik został po serii %d.\n", b);
    }
    const int keys = kBursts * kKeysPerBurst * 2;
    f.uiPerKey.push_back(ui / (kBursts * kKeysPerBurst));
    f.cpuPerKey.push_back((cpuMs() - cpuStart) / keys);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(v, QFile::encodeName(home.filePath(QString::fromLatin1(v))));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wertan PHP"));
    const QStringList args = app.arguments();
    const QString folder = args.value(1, QStringLiteral("/tmp/wordpress-index/usr/share/wordpress"));
    const QString file = QDir(folder).filePath(args.value(2, QStringLiteral("wp-includes/formatting.php")));
    if (!QFileInfo(file).isFile()) {
        std::fprintf(stderr, "Nie ma pliku %s (bench/index/accuracy.sh pobiera WordPressa).\n",
                     qPrintable(file));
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
    window.currentSettings().change([&](UserSettings& s) { s.documentRoot = folder; });
    window.resize(1366, 740);
    window.show();
    IndexWiring& wiring = *window.parts().index;
    if (!QTest::qWaitFor(
            [&] { return wiring.root() == QDir::cleanPath(folder) && !wiring.index().isBuilding(); },
            kDeadlineMs)) {
        std::fprintf(stderr, "Indeks nie powstał w czasie.\n");
        return 1;
    }
    DocumentPage* page = window.workspace().openDocument(file, QStringLiteral(".PHP"));
    CodeEditor* editor = page ? page->editor() : nullptr;
    if (!editor) return 1;
    if (!QTest::qWaitFor([&] { return wiring.insight()->checksDone(); }, kDeadlineMs)) return 1;
    editor->setFocus();
    // A new line at the end of the file, in PHP code (the file has no closing tag).
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    Figures on, off;
    for (int r = 0; r < kRounds; ++r) {
        round(window, editor, file, false, off);
        round(window, editor, file, true, on);
    }
    std::printf("plik: %s (%lld bajtów), %d serii po %d klawiszy, %d rund każdego wariantu\n",
                qPrintable(file), QFileInfo(file).size(), kBursts, kKeysPerBurst, kRounds);
    std::printf("klawisz, wątek interfejsu (mediana rund): wył. %.3f ms, wł. %.3f ms, stosunek %.2f\n",
                median(off.uiPerKey), median(on.uiPerKey), median(on.uiPerKey) / median(off.uiPerKey));
    std::printf("klawisz, CPU całego procesu:              wył. %.3f ms, wł. %.3f ms, stosunek %.2f\n",
                median(off.cpuPerKey), median(on.cpuPerKey), median(on.cpuPerKey) / median(off.cpuPerKey));
    std::printf("od końca serii do znaczników (mediana): %.0f ms (w tym przerwa %d ms)\n",
                median(on.marksAfter), IndexWiring::kEditPauseMs);
    return 0;
}
