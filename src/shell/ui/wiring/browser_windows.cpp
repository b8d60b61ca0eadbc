// The browser of the "Przeglądaj" page, the preview of the active document, the live preview beside
// the editor, the browser menu of the tool area, the mini browser and the help commands.
#include "browser/help_pages.h"
#include "browser/preview_address.h"
#include "browser/ui/browser_frame.h"
#include "browser/ui/live_preview.h"
#include "browser/ui/mini_browser_window.h"
#include "documents/document_manager.h"
#include "editor/ui/code_editor.h"
#include "platform/launcher.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "servers/server_control.h"
#include "shell/ui/docking.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring/program_windows.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace wertan {

namespace {

// The product's page: the program has no site of its own, so its page is the help's main page.
const QString kHomePage = kHelpMainPage;

// Where the live preview's state is kept between runs: shown or not, and its width.
const QString kBrowserKey = QStringLiteral("\\Software\\Wertan PHP\\Browser");
const QString kLivePreviewShown = QStringLiteral("LivePreview");
const QString kLivePreviewWidth = QStringLiteral("LivePreviewWidth");
constexpr int kLivePreviewDefaultWidth = 480;
constexpr int kLivePreviewNarrowest = 150;

} // namespace

// The browser page, the mini browser, the live preview and the help display, as one part.
class BrowserWiring : public QObject {
    friend bool browserShownForHelp(const BrowserWiring& browser);

public:
    BrowserWiring(MainWindow& main, BrowserFrame* frame, MiniBrowserWindow* mini, LivePreview* live)
        : QObject(&main), main_(main), frame_(frame), mini_(mini), live_(live) {}

    QAction* action(CommandId id) const { return main_.action(id); }
    QString page(const QString& relative) const {
        return programPageAddress(main_.services().paths, relative);
    }

    HelpDisplayMode helpMode() const {
        if (action(cmd::ViewHelpInWindow)->isChecked()) return HelpDisplayMode::InWindow;
        if (action(cmd::ViewHelpInDockingArea)->isChecked()) return HelpDisplayMode::InDockingArea;
        return HelpDisplayMode::InBrowser;
    }

    // The page the Help buttons load.
    QString helpButtonAddress() const { return page(helpButtonPage(action(cmd::HelpMain)->isEnabled())); }

    // Shows the browser page without the switch counting as a preview.
    void showBrowserPage() {
        QTabWidget* pages = main_.mainPageControl();
        helpNavigation_ = true;
        pages->setCurrentIndex(1);
        // Already on the page, the switch did not happen: the flag must not swallow the next preview.
        helpNavigation_ = false;
    }

    void showIn(HelpTarget target, const QString& address) {
        switch (target) {
        case HelpTarget::Nothing:
            return;
        case HelpTarget::BrowserPage:
            showBrowserPage();
            ++navigation_;
            frame_->navigateTo(address);
            return;
        case HelpTarget::MiniBrowserFloat:
            floatWindow(main_, mini_);
            action(cmd::MiniBrowser)->setChecked(true);
            mini_->frame()->navigateTo(address);
            return;
        case HelpTarget::MiniBrowserDocked:
            dockWindow(main_, mini_);
            action(cmd::MiniBrowser)->setChecked(true);
            mini_->frame()->navigateTo(address);
            return;
        }
    }

    // ShowHelpPage.
    void showHelpPage(const QString& relative) {
        showIn(helpTarget(helpMode(), main_.dockingArea()->isVisibleTo(&main_)), page(relative));
    }

    PreviewChoice choice() const { return choice_; }
    void setChoice(PreviewChoice choice) {
        choice_ = choice;
        action(cmd::PreviewTestAddress)->setChecked(choice == PreviewChoice::TestAddress);
        action(cmd::PreviewDocument)->setChecked(choice == PreviewChoice::ActiveDocument);
        action(cmd::PreviewNothing)->setChecked(choice == PreviewChoice::Nothing);
    }

    // The address a preview or another browser gets for the current choice; empty for none. Why the
    // document's own page is not the one shown goes to the status bar, or with reportProblem into a
    // message when there is nothing to show at all.
    QString chosenAddress(bool reportProblem) {
        const UserSettings& s = main_.settings();
        DocumentPage* p = main_.workspace().activePage();
        const QString path = p && !p->document()->isRemote() ? p->document()->origin().path() : QString();
        const PreviewTarget target = previewTarget(choice_, s.testUrl, path, s.documentRoot);
        if (target.address.isEmpty() && !target.note.isEmpty() && reportProblem)
            main_.services().prompts.message(target.note);
        else
            main_.setStatusPanel(StatusPanel::Hint, target.note);
        return target.address;
    }

    // PreviewActiveDocument: the user switched to the "Przeglądaj" page.
    void previewActiveDocument() {
        if (helpNavigation_) {
            helpNavigation_ = false;
            return;
        }
        // A document with a file of its own is written first (a failed write has said why); an
        // untitled or remote one is not written, and the preview shows the test address instead.
        DocumentPage* p = main_.workspace().activePage();
        const QString path = p && !p->document()->isRemote() ? p->document()->origin().path() : QString();
        const bool onDisk = QFileInfo(path).isAbsolute() && QFileInfo(path).isFile();
        const bool written = main_.workspace().writeActiveForPreview();
        if (!written && onDisk) return;
        // The file the live preview shows was just written too.
        if (written) live_->reloadKeepingScroll();
        const QString address = chosenAddress(true);
        if (!address.isEmpty()) navigateWhenServed(address);
    }

    // Loads the address in the browser page; while a start of the built-in server is under way
    // (the program has just started, or the server follows a changed test address), once it has
    // ended, so the page is not asked for before the server listens. A later preview supersedes.
    void navigateWhenServed(const QString& address) {
        ServerControl* servers = main_.parts().servers;
        const int ticket = ++navigation_;
        if (!servers || !servers->phpServerStarting()) return frame_->navigateTo(address);
        auto* once = new QObject(this);
        QObject::connect(servers, &ServerControl::phpServerStartFinished, once,
                         [this, once, address, ticket] {
                             once->deleteLater();
                             if (ticket == navigation_) frame_->navigateTo(address);
                         });
    }

    // What the live preview shows for a document, with the settings of the moment.
    PreviewTarget liveTarget(const Document* document) const {
        if (!document) return {{}, QStringLiteral("Nie ma otwartego dokumentu.")};
        const UserSettings& s = main_.settings();
        const DocumentOrigin& origin = document->origin();
        return livePreviewTarget(s.testUrl, origin.isLocal() ? origin.path() : QString(), origin.isRemote(),
                                 s.documentRoot);
    }

    // The live preview's width while it is laid out beside the editor, else the one last seen.
    int liveWidth() {
        QSplitter* split = main_.codeSplitter();
        if (!live_->isHidden() && split->isVisible() && split->sizes().value(1) > 0)
            liveWidth_ = split->sizes().value(1);
        return liveWidth_;
    }

    // "Podgląd na żywo": the preview beside the editor, shown or hidden.
    void showLivePreview(bool on) {
        action(cmd::ViewLivePreview)->setChecked(on);
        QSplitter* split = main_.codeSplitter();
        if (!on) {
            liveWidth();
            live_->hide();
            live_->setOn(false);
            return;
        }
        live_->setPreferredWidth(liveWidth_);
        live_->show();
        // Laid out already: the editor gives the preview its width. Before the window is first
        // shown, the preview's size hint gives it.
        const QList<int> sizes = split->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        if (split->isVisible() && total > 2 * kLivePreviewNarrowest) {
            const int width = std::clamp(liveWidth_, kLivePreviewNarrowest, total - kLivePreviewNarrowest);
            split->setSizes({total - width, width});
        }
        live_->setOn(true);
    }

    void restoreLivePreview() {
        SettingsStore& store = main_.services().settingsStore;
        if (const auto width = store.readInt(kBrowserKey, kLivePreviewWidth); width && *width > 0)
            liveWidth_ = std::max(*width, kLivePreviewNarrowest);
        if (store.readInt(kBrowserKey, kLivePreviewShown).value_or(0) == 1) showLivePreview(true);
    }

    void saveLivePreview() {
        SettingsStore& store = main_.services().settingsStore;
        store.writeInt(kBrowserKey, kLivePreviewWidth, liveWidth());
        store.writeInt(kBrowserKey, kLivePreviewShown, live_->isOn() ? 1 : 0);
    }

    void askForTestAddress() {
        const QString testUrl = main_.settings().testUrl;
        const auto answer = main_.services().prompts.inputText(
            QStringLiteral("Adres testowy"), QStringLiteral("Podaj adres strony do przeglądania:"), testUrl);
        if (answer && *answer != testUrl) {
            main_.currentSettings().change([&answer](UserSettings& s) { s.testUrl = *answer; });
            setChoice(PreviewChoice::TestAddress);
        } else {
            setChoice(choice_); // an unchanged or cancelled answer changes nothing
        }
    }

    void startBrowserProgram() {
        const QString program = main_.settings().browserPath.trimmed();
        if (program.isEmpty()) {
            main_.services().prompts.message(
                QStringLiteral("Nie podano przeglądarki internetowej. Podaj ją w oknie \"Konfiguracja Wertan "
                               "PHP\" (Narzędzia > "
                               "Opcje...)."));
            return;
        }
        QStringList arguments;
        if (choice_ != PreviewChoice::Nothing) {
            const QString address = chosenAddress(true);
            if (address.isEmpty()) return;
            arguments << address;
        }
        QString error;
        if (!main_.services().launcher.startProgram(program, arguments, QString(), &error))
            main_.services().prompts.error(error);
    }

    void openInSystemBrowser() {
        QString address = main_.settings().testUrl;
        if (choice_ == PreviewChoice::ActiveDocument) {
            address = chosenAddress(true);
            if (address.isEmpty()) return;
        }
        QString error;
        if (!main_.services().launcher.openDocument(address, &error)) main_.services().prompts.error(error);
    }

    void toggleMiniBrowser() {
        // The item is checkable: its check has already flipped.
        if (action(cmd::MiniBrowser)->isChecked())
            dockWindow(main_, mini_);
        else
            mini_->hide();
    }

    MainWindow& main_;
    BrowserFrame* frame_;
    MiniBrowserWindow* mini_;
    LivePreview* live_;
    int liveWidth_ = kLivePreviewDefaultWidth;
    PreviewChoice choice_ = PreviewChoice::ActiveDocument;
    // Set while the browser page is shown for help: that switch is no preview of the document.
    bool helpNavigation_ = false;
    int navigation_ = 0; // the latest load of the browser page; an earlier waiting one is dropped
};

bool browserShownForHelp(const BrowserWiring& browser) {
    return browser.helpNavigation_;
}

void loadDebugPage(BrowserWiring& browser, const QString& address) {
    browser.showBrowserPage();
    ++browser.navigation_; // a preview still waiting for the server is dropped
    browser.frame_->navigateTo(address);
}

void showBrowserPageAsIs(BrowserWiring& browser) {
    browser.showBrowserPage();
}

namespace {
// Opens the file named by a PHP error (or brings its open document forward) at the line.
void openSourceAt(MainWindow& main, const QString& file, int line) {
    const QFileInfo info(file);
    if (!info.isFile()) {
        main.services().prompts.error(
            QStringLiteral("Nie można otworzyć pliku %1 wskazanego przez PHP: nie ma go na dysku.")
                .arg(QDir::toNativeSeparators(file)));
        return;
    }
    main.mainPageControl()->setCurrentIndex(0);
    DocumentPage* page =
        main.workspace().openDocument(info.absoluteFilePath(), QLatin1Char('.') + info.suffix().toUpper());
    if (!page || !page->editor()) return;
    page->editor()->gotoLineColumn(std::min(line, int(page->editor()->lines())), 1);
    page->editor()->setFocus();
}
} // namespace

BrowserWiring* createBrowserWindows(MainWindow& main) {
    QWidget* browsePage = main.mainPageControl()->widget(1);
    auto* layout = new QVBoxLayout(browsePage);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new BrowserFrame(BrowserFrame::Layout::Page, browsePage);
    layout->addWidget(frame);
    auto* mini = new MiniBrowserWindow(main.services().paths, &main);
    mini->hide();
    QSplitter* codeSplit = main.codeSplitter();
    auto* live = new LivePreview(main.workspace().documents(), {}, codeSplit);
    codeSplit->addWidget(live);
    codeSplit->setStretchFactor(1, 0);
    live->hide();
    auto* wiring = new BrowserWiring(main, frame, mini, live);
    live->setTargetOf([wiring](const Document* document) { return wiring->liveTarget(document); });
    frame->setHelpPage([wiring] { return wiring->helpButtonAddress(); });
    mini->frame()->setHelpPage([wiring] { return wiring->helpButtonAddress(); });

    // A PHP error's link in any of the browsers opens its file in the editor at its line.
    for (BrowserFrame* f : {frame, mini->frame(), live->frame()})
        QObject::connect(f, &BrowserFrame::sourceRequested, &main,
                         [&main](const QString& file, int line) { openSourceAt(main, file, line); });

    // The frame's own actions carry hints for the main window's hint panel.
    QObject::connect(main.mainPageControl(), &QTabWidget::currentChanged, wiring, [wiring](int index) {
        if (index == 1) wiring->previewActiveDocument();
    });

    main.commands().setHandler(cmd::MiniBrowser, [wiring] { wiring->toggleMiniBrowser(); });
    QObject::connect(mini, &MiniBrowserWindow::closed, wiring,
                     [wiring] { wiring->action(cmd::MiniBrowser)->setChecked(false); });
    main.commands().setHandler(cmd::BrowserProgram, [wiring] { wiring->startBrowserProgram(); });
    main.commands().setHandler(cmd::SystemBrowser, [wiring] { wiring->openInSystemBrowser(); });
    main.commands().setHandler(cmd::PreviewTestAddress, [wiring] { wiring->askForTestAddress(); });
    main.commands().setHandler(cmd::PreviewDocument,
                               [wiring] { wiring->setChoice(PreviewChoice::ActiveDocument); });
    main.commands().setHandler(cmd::PreviewNothing, [wiring] { wiring->setChoice(PreviewChoice::Nothing); });
    // The preview follows the active document; the test address stays a choice of its own.
    wiring->setChoice(PreviewChoice::ActiveDocument);

    // The live preview: its command, its close button, the settings it follows, its state kept.
    main.commands().setHandler(cmd::ViewLivePreview, [wiring] {
        wiring->showLivePreview(wiring->action(cmd::ViewLivePreview)->isChecked());
    });
    QObject::connect(live, &LivePreview::closeRequested, wiring,
                     [wiring] { wiring->showLivePreview(false); });
    QObject::connect(codeSplit, &QSplitter::splitterMoved, wiring, [wiring] { wiring->liveWidth(); });
    QObject::connect(&main.currentSettings(), &CurrentSettings::changed, live,
                     &LivePreview::showActiveDocument);
    // The server starts in the background (at the program's start, after a restart): the live
    // preview shows the page once it is served, not the page that the server was not up for.
    if (ServerControl* servers = main.parts().servers)
        QObject::connect(servers, &ServerControl::phpServerStartFinished, live, [live](bool ok) {
            if (ok) live->reloadKeepingScroll();
        });
    QObject::connect(&main, &MainWindow::closing, wiring, [wiring] { wiring->saveLivePreview(); });
    wiring->restoreLivePreview();

    main.commands().setHandler(cmd::HelpMain, [wiring] { wiring->showHelpPage(kHelpMainPage); });
    main.commands().setHandler(cmd::HelpProgram, [wiring] { wiring->showHelpPage(kHelpProgramPage); });
    main.commands().setHandler(cmd::HelpIndex, [wiring] { wiring->showHelpPage(kHelpIndexPage); });
    main.commands().setHandler(cmd::HelpHomePage, [wiring] {
        wiring->showIn(homePageTarget(wiring->helpMode()), wiring->page(kHomePage));
    });

    // Start-up: an empty history, then the help's main page (loaded when the page is first shown).
    frame->navigateTo(wiring->page(kHelpMainPage));
    main.parts().browser = wiring;
    return wiring;
}

} // namespace wertan
