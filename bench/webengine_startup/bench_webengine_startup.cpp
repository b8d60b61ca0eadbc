// One start of the program's windows with a two-line PHP file open, measured:
//   bench_webengine_startup eager|lazy|preview PROGRAM_DIR
//   eager:   the "Przeglądaj" page's web view is made at start-up and loads the help's main page, as
//            a browser made with the main window would;
//   lazy:    the view waits until the page is first shown (the program's behaviour);
//   preview: as lazy, then the "Przeglądaj" page is shown and the time until its page has loaded is
//            taken (the first web view: with a web engine module, its loading too).
// Prints one line: mode, milliseconds from the process start to the window ready (for eager: the
// page loaded), milliseconds spent in main, the proportional memory (PSS) of the process and all
// its descendants (Qt WebEngine's helper processes) in KiB, a second after it is ready; the
// process's own resident and proportional memory, file-backed and anonymous (smaps_rollup), and
// the number of its mappings of Qt WebEngine's files; in preview mode the first preview's time.
#include "browser/ui/browser_frame.h"
#include "platform/program_paths.h"
#include "platform/qt/qt_keyboard_toggles.h"
#include "platform/qt/qt_launcher.h"
#include "platform/scripted/scripted_prompts.h"
#include "platform/settings_store.h"
#include "shell/commands/command_ids.h"
#include "shell/ui/main_window.h"
#if __has_include("widgets/web_engine.h")
#include "widgets/web_engine.h"
#define WERTAN_BENCH_WEBENGINE_MODULE 1
#endif

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <map>
#include <unistd.h>

namespace {

// Milliseconds since boot of this process's start, and of now.
double processStartMs() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    stat.open(QIODevice::ReadOnly);
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.value(19).toDouble() * 1000.0 / double(sysconf(_SC_CLK_TCK)); // field 22: starttime
}
double uptimeMs() {
    QFile up(QStringLiteral("/proc/uptime"));
    up.open(QIODevice::ReadOnly);
    return up.readAll().split(' ').value(0).toDouble() * 1000.0;
}

long pssKiB(int pid) {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : rollup.readAll().split('\n'))
        if (line.startsWith("Pss:")) return line.mid(4).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The fields of this process's smaps_rollup, in KiB.
std::map<QByteArray, long> ownMemoryKiB() {
    std::map<QByteArray, long> fields;
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly)) return fields;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.endsWith(" kB"))
            fields[line.left(colon)] = line.mid(colon + 1).trimmed().split(' ').value(0).toLong();
    }
    return fields;
}

// The mappings of Qt WebEngine's files in this process.
int webEngineMappings() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return -1;
    return int(maps.readAll().count("WebEngine"));
}

// Runs the event loop until the frame has loaded a page, or a minute has passed.
void waitForLoad(wertan::BrowserFrame* frame) {
    QEventLoop loaded;
    QObject::connect(frame, &wertan::BrowserFrame::loadFinished, &loaded, &QEventLoop::quit);
    QTimer::singleShot(60000, &loaded, &QEventLoop::quit);
    loaded.exec();
}

int parentOf(int pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toInt();
}

// The memory of this process and every process below it; the number of processes.
std::pair<long, int> treeMemory() {
    QList<int> tree{int(getpid())};
    bool grown = true;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    while (grown) {
        grown = false;
        for (const QString& e : entries) {
            bool ok = false;
            const int pid = e.toInt(&ok);
            if (!ok || tree.contains(pid)) continue;
            if (tree.contains(parentOf(pid))) {
                tree << pid;
                grown = true;
            }
        }
    }
    long total = 0;
    for (int pid : tree)
        total += pssKiB(pid);
    return {total, int(tree.size())};
}

void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.fileName() == QStringLiteral("pomoc"))
            QFile::link(entry.absoluteFilePath(), target); // read only: linked
        else if (entry.isDir())
            copyTree(entry.absoluteFilePath(), target);
        else if (entry.fileName() != QStringLiteral("wertanphp") &&
                 !entry.fileName().endsWith(QLatin1String(".so")))
            QFile::copy(entry.absoluteFilePath(), target);
    }
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer inMain;
    inMain.start();
    const double mainAt = uptimeMs();
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const QStringList modes{QStringLiteral("eager"), QStringLiteral("lazy"), QStringLiteral("preview")};
    if (args.size() < 3 || !modes.contains(args[1])) {
        std::fprintf(stderr, "usage: bench_webengine_startup eager|lazy|preview PROGRAM_DIR\n");
        return 2;
    }
    const QString mode = args[1];
    const bool eager = mode == QLatin1String("eager");
#ifdef WERTAN_BENCH_WEBENGINE_MODULE
    wertan::web_engine::setModuleFolder(args[2]); // the module of the program measured
#endif
    // A private copy of the program tree; the built-in server does not start (only the browser counts).
    QTemporaryDir temp;
    const QString program = temp.filePath(QStringLiteral("program"));
    copyTree(args[2], program);
    QFile http(program + QStringLiteral("/config/httpserv/path.dat"));
    if (http.open(QIODevice::ReadWrite)) {
        QByteArray text = http.readAll();
        text.replace("True", "False");
        http.resize(0);
        http.write(text);
        http.close();
    }

    wertan::ScriptedPrompts prompts; // no message box waits for an answer
    wertan::SettingsStore store(temp.filePath(QStringLiteral("settings.ini")));
    wertan::QtLauncher launcher;
    wertan::QtKeyboardToggles keyboard;
    wertan::MainWindow window(
        wertan::ShellServices{prompts, store, launcher, keyboard, wertan::ProgramPaths(program)});
    window.show();
    // A small page of two lines, as a session that edits without previewing has open.
    const QString page = temp.filePath(QStringLiteral("strona.php"));
    QFile two(page);
    if (two.open(QIODevice::WriteOnly)) two.write("<?php\necho 'Dzień dobry';\n");
    two.close();
    window.createOtherWindows({page});
    auto* frame = window.findChild<wertan::BrowserFrame*>(QStringLiteral("FrameBroswer"));
    if (eager && frame) {
        frame->view(); // made now, loading the page the start-up asked for
        waitForLoad(frame);
    }
    QEventLoop settle;
    QTimer::singleShot(0, &settle, &QEventLoop::quit);
    settle.exec();
    const double readyMs = uptimeMs() - processStartMs();
    const qint64 mainMs = inMain.elapsed();
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    auto own = ownMemoryKiB();
    const int mappings = webEngineMappings();
    const auto [pss, processes] = treeMemory();
    // The first preview: the page switched to, shown once the help's main page (a local file, no
    // server needed) has loaded in the new view.
    double previewMs = -1;
    if (mode == QLatin1String("preview") && frame) {
        window.action(wertan::cmd::PreviewNothing)->trigger(); // the switch shows the page as it is
        QElapsedTimer preview;
        preview.start();
        window.mainPageControl()->setCurrentIndex(1);
        waitForLoad(frame);
        previewMs = double(preview.nsecsElapsed()) / 1e6;
    }
    std::printf("%s ready_ms=%.0f main_ms=%lld before_main_ms=%.0f pss_kib=%ld processes=%d rss_kib=%ld "
                "rss_file_kib=%ld rss_anon_kib=%ld own_pss_kib=%ld pss_file_kib=%ld pss_anon_kib=%ld "
                "webengine_maps=%d",
                qPrintable(mode), readyMs, static_cast<long long>(mainMs), mainAt - processStartMs(), pss,
                processes, own["Rss"], own["Rss"] - own["Anonymous"], own["Anonymous"], own["Pss"],
                own["Pss_File"], own["Pss_Anon"], mappings);
    if (previewMs >= 0) std::printf(" first_preview_ms=%.0f", previewMs);
    std::printf("\n");
    return 0;
}
