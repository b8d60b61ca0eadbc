// Never losing typing: every changed document is journalled while the program runs, journals left
// by a run that ended without closing them are offered at start, the files of open documents are
// watched for changes by other programs, and the documents open at exit come back at the next start.
#include "documents/document_manager.h"
#include "editor/ui/code_editor.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "recovery/file_watcher.h"
#include "recovery/last_session.h"
#include "recovery/recovery_scanner.h"
#include "recovery/recovery_session.h"
#include "recovery/ui/editor_journal.h"
#include "recovery/ui/recovery_dialog.h"
#include "settings/user_settings.h"
#include "shell/commands/command_ids.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/documents/workspace_services.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring/program_windows.h"
#include "text/document_text.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

namespace wertan {

namespace {
const QString kDocumentsKey = QStringLiteral("\\Software\\Wertan PHP\\Main\\Documents");
const QString kReopenValue = QStringLiteral("ReopenLastSession");

QString shownName(const Document* document) {
    return QDir::toNativeSeparators(document->origin().path());
}

// The questions about files changed or removed on the disk, asked when the main window is next
// active, one document at a time, never while another question is open.
class DiskChangeQuestions : public QObject {
public:
    DiskChangeQuestions(MainWindow& main, FileWatcher& watcher)
        : QObject(&main), main_(main), watcher_(watcher) {
        main.installEventFilter(this);
        connect(&watcher, &FileWatcher::fileChanged, this, [this](Document* d) { onChanged(d); });
        connect(&watcher, &FileWatcher::fileRemoved, this, [this](Document* d) { queue(d, Kind::Removed); });
    }

    // Asks what is pending now (the window became active).
    void askPending() {
        if (asking_) return;
        asking_ = true;
        while (!pending_.isEmpty()) {
            const auto [document, kind] = pending_.takeFirst();
            if (document) ask(document, kind);
        }
        asking_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &main_ && event->type() == QEvent::WindowActivate && !pending_.isEmpty())
            QTimer::singleShot(0, this, [this] { askPending(); });
        return false;
    }

private:
    enum class Kind { Changed, Removed };

    void onChanged(Document* document) {
        DocumentPage* page = main_.workspace().pageOf(document);
        if (!page) return;
        // An unchanged document simply follows its file; undo brings the old text back.
        if (!document->isChanged()) {
            if (main_.workspace().reloadFromDisk(page)) watcher_.noteCurrent(document);
            return;
        }
        queue(document, Kind::Changed);
    }

    void queue(Document* document, Kind kind) {
        for (const auto& [queued, queuedKind] : std::as_const(pending_))
            if (queued == document && queuedKind == kind) return;
        pending_.append({QPointer<Document>(document), kind});
        if (main_.isActiveWindow()) QTimer::singleShot(0, this, [this] { askPending(); });
    }

    void ask(Document* document, Kind kind) {
        DocumentPage* page = main_.workspace().pageOf(document);
        if (!page) return;
        Prompts& prompts = main_.services().prompts;
        if (kind == Kind::Removed) {
            // Told only of a file that is still gone; one that came back was a change.
            if (fileStamp(document->origin().path()).exists) return;
            prompts.message(
                QStringLiteral("Plik %1 został usunięty lub przeniesiony przez inny program.\n\n"
                               "Dokument pozostaje otwarty; zapisz go, aby utworzyć plik na nowo.")
                    .arg(shownName(document)));
            // Its text is in no file now: closing it asks first.
            document->keepChangedWithoutUndo();
            document->markEdited();
            return;
        }
        const QString question =
            QStringLiteral(
                "Plik %1 został zmieniony na dysku przez inny program, a dokument ma niezapisane zmiany.\n\n"
                "Wczytać plik ponownie? Tak: wczytaj plik z dysku (Twoje zmiany da się przywrócić "
                "poleceniem Cofnij). Nie: zachowaj swoje zmiany w edytorze.")
                .arg(shownName(document));
        if (prompts.confirm(question, Buttons::YesNo) == Answer::Yes) {
            if (main_.workspace().reloadFromDisk(page)) watcher_.noteCurrent(document);
        } else {
            // The user keeps his text knowingly: his next save may replace the file without asking again.
            watcher_.noteCurrent(document);
            document->keepChangedWithoutUndo();
        }
    }

    MainWindow& main_;
    FileWatcher& watcher_;
    QList<std::pair<QPointer<Document>, Kind>> pending_;
    bool asking_ = false;
};

void journalPages(MainWindow& main, RecoverySession* session) {
    DocumentWorkspace& workspace = main.workspace();
    const auto attach = [session](DocumentPage* page) {
        attachJournal(page->editor(), session->journal(page->document()));
    };
    for (int i = 0; i < workspace.count(); ++i)
        attach(workspace.page(i));
    QObject::connect(&workspace, &DocumentWorkspace::pageCreated, session, attach);
    // A failing journal is told once; the typing goes on and later failures go to the error output.
    auto told = std::make_shared<bool>(false);
    QObject::connect(session, &RecoverySession::writeFailed, &main, [&main, told](const QString& message) {
        if (*told) {
            std::fprintf(stderr, "wertanphp: %s\n", qPrintable(message));
            return;
        }
        *told = true;
        main.services().prompts.error(message +
                                      QStringLiteral("\n\nNiezapisane zmiany nie są chronione na "
                                                     "wypadek awarii programu; zapisuj dokumenty."));
    });
}

// Before a document is saved over its own file: a file another program changed since it was read
// is overwritten only when the user says so.
class OverwriteQuestion : public QObject, public SaveParticipant {
public:
    OverwriteQuestion(MainWindow& main, FileWatcher& watcher)
        : QObject(&main), main_(main), watcher_(watcher) {}

    bool mayOverwrite(Document* document) override {
        if (!watcher_.changedOnDisk(document)) return true;
        const QString question =
            QStringLiteral("Plik %1 został zmieniony na dysku przez inny program, odkąd "
                           "go wczytano.\n\nZapisać dokument mimo to i zastąpić tamte zmiany?")
                .arg(shownName(document));
        return main_.services().prompts.confirm(question, Buttons::YesNo) == Answer::Yes;
    }

private:
    MainWindow& main_;
    FileWatcher& watcher_;
};

void watchFiles(MainWindow& main) {
    DocumentWorkspace& workspace = main.workspace();
    auto* watcher = new FileWatcher(workspace.documents(), &main);
    new DiskChangeQuestions(main, *watcher);
    QObject::connect(
        &workspace, &DocumentWorkspace::documentWritten, watcher,
        [watcher](DocumentPage* page, const QString&) { watcher->noteCurrent(page->document()); });
    workspace.addSaveParticipant(new OverwriteQuestion(main, *watcher));
}

// Keeps the last session with the journals: written a moment after documents open, close or
// switch and the live preview is shown or hidden (once for a burst of them, never while typing),
// and at the end, so that a killed run comes back with its documents as well as their text. It
// writes nothing before this run's start has read the session the last run left.
class LastSessionKeeper : public QObject {
public:
    explicit LastSessionKeeper(MainWindow& main) : QObject(&main), main_(main) {
        timer_.setSingleShot(true);
        timer_.setInterval(kDelayMs);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (armed_) write();
        });
        const auto later = [this] {
            if (armed_) timer_.start();
        };
        DocumentManager& documents = main.workspace().documents();
        connect(&documents, &DocumentManager::documentAdded, this, later);
        connect(&documents, &DocumentManager::documentRemoved, this, later);
        connect(&documents, &DocumentManager::activeChanged, this, later);
        connect(&main.workspace(), &DocumentWorkspace::documentWritten, this, later);
        if (QAction* live = main.action(cmd::ViewLivePreview)) connect(live, &QAction::toggled, this, later);
        connect(&main, &MainWindow::closing, this, [this] {
            // The end writes it in any case: whatever the last run left has had its chance.
            timer_.stop();
            write();
        });
    }
    // The session of the last run has been read: this run's may replace it from now on.
    void arm() {
        armed_ = true;
        timer_.start();
    }

private:
    static constexpr int kDelayMs = 500;

    void write() {
        if (!main_.currentSettings().values().reopenLastSession) return;
        DocumentWorkspace& workspace = main_.workspace();
        LastSession session;
        for (int i = 0; i < workspace.count(); ++i) {
            DocumentPage* page = workspace.page(i);
            const DocumentOrigin& origin = page->document()->origin();
            if (!origin.isLocal() || !QFileInfo(origin.path()).isAbsolute()) continue;
            if (i == workspace.activeIndex()) session.active = int(session.documents.size());
            session.documents.append(
                {origin.path(), page->editor()->caretLine(), page->editor()->caretColumn()});
        }
        if (const QAction* live = main_.action(cmd::ViewLivePreview)) session.livePreview = live->isChecked();
        QString error;
        if (!writeLastSession(lastSessionFile(main_.services().paths.stateDirectory()), session, &error))
            std::fprintf(stderr, "wertanphp: %s\n", qPrintable(error));
    }

    MainWindow& main_;
    QTimer timer_;
    bool armed_ = false;
};

LastSessionKeeper* lastSessionKeeper(MainWindow& main) {
    for (QObject* child : main.children())
        if (auto* keeper = dynamic_cast<LastSessionKeeper*>(child)) return keeper;
    return nullptr;
}
} // namespace

void createRecoveryWindows(MainWindow& main) {
    const std::optional<QString> reopen = main.services().settingsStore.readText(kDocumentsKey, kReopenValue);
    main.currentSettings().change([&reopen](UserSettings& s) {
        s.reopenLastSession = !reopen || reopen->trimmed() != QStringLiteral("0");
    });
    QObject::connect(&main.currentSettings(), &CurrentSettings::changed, &main, [&main] {
        main.services().settingsStore.writeText(
            kDocumentsKey, kReopenValue,
            main.currentSettings().values().reopenLastSession ? QStringLiteral("1") : QStringLiteral("0"));
    });

    auto* session =
        new RecoverySession(main.services().paths.stateDirectory(), main.workspace().documents(), &main);
    if (session->isActive())
        journalPages(main, session);
    else
        main.services().prompts.error(
            session->error() +
            QStringLiteral("\n\nNiezapisane zmiany nie będą chronione na wypadek awarii."));
    watchFiles(main);
    new LastSessionKeeper(main);
}

void offerRecovery(MainWindow& main, const RecoveryChooser& choose) {
    RecoveryScan scan(main.services().paths.stateDirectory());
    if (!scan.damaged().isEmpty()) main.services().prompts.error(scan.damaged().join(QLatin1Char('\n')));
    if (scan.documents().isEmpty()) {
        // Damaged journals are set aside already; nothing else of those runs is left to offer.
        scan.finish();
        return;
    }
    const RecoveryChoice choice = choose(scan.documents());
    if (choice.outcome == RecoveryChoice::Undecided) return;
    if (choice.outcome == RecoveryChoice::Restore) {
        for (const int index : choice.chosen) {
            if (index < 0 || index >= scan.documents().size()) continue;
            const RecoveredDocument& document = scan.documents()[index];
            const JournalDescription& d = document.description;
            main.workspace().openRecovered(d.caption, d.origin, d.format, document.text, long(d.caret));
        }
    }
    scan.finish();
}

RecoveryChooser recoveryWindowChooser(MainWindow& main) {
    return [&main](const QList<RecoveredDocument>& documents) {
        RecoveryDialog window(documents, &main);
        window.exec();
        RecoveryChoice choice;
        choice.outcome = window.outcome() == RecoveryDialog::Restore   ? RecoveryChoice::Restore
                         : window.outcome() == RecoveryDialog::Discard ? RecoveryChoice::Discard
                                                                       : RecoveryChoice::Undecided;
        choice.chosen = window.chosen();
        return choice;
    };
}

void reopenLastSession(MainWindow& main) {
    LastSessionKeeper* keeper = lastSessionKeeper(main);
    const auto armKeeper = qScopeGuard([keeper] {
        if (keeper) keeper->arm();
    });
    if (!main.currentSettings().values().reopenLastSession) return;
    const LastSession session = readLastSession(lastSessionFile(main.services().paths.stateDirectory()));
    // The live preview as it was: shown or hidden through its command, as the user would.
    if (QAction* live = main.action(cmd::ViewLivePreview);
        live && session.livePreview && *session.livePreview != live->isChecked())
        live->trigger();
    DocumentWorkspace& workspace = main.workspace();
    QStringList gone;
    DocumentPage* active = nullptr;
    for (qsizetype i = 0; i < session.documents.size(); ++i) {
        const LastSession::Entry& entry = session.documents[i];
        if (!QFileInfo(entry.path).isFile()) {
            gone << QDir::toNativeSeparators(entry.path);
            continue;
        }
        DocumentPage* page = workspace.pageOfFile(entry.path);
        if (!page) page = workspace.openDocument(entry.path, upperExtension(entry.path));
        if (!page) continue;
        page->editor()->gotoLineColumn(entry.line, entry.column);
        if (i == session.active) active = page;
    }
    if (active) workspace.activate(workspace.tabs()->indexOf(active));
    if (!gone.isEmpty())
        main.services().prompts.message(
            QStringLiteral("Tych dokumentów z ostatniej sesji nie otwarto, bo ich plików już nie ma:\n%1")
                .arg(gone.join(QLatin1Char('\n'))));
}

} // namespace wertan
