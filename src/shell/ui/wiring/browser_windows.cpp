// The browser of the "Przeglądaj" page, the preview of the active document, the browser menu of the
// tool area, the mini browser and the help commands.
#include "browser/help_pages.h"
#include "browser/preview_address.h"
#include "browser/ui/browser_frame.h"
#include "browser/ui/mini_browser_window.h"
#include "platform/launcher.h"
#include "platform/prompts.h"
#include "shell/ui/docking.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring/program_windows.h"

#include <QAction>
#include <QFileInfo>
#include <QTabWidget>
#include <QVBoxLayout>

namespace wertan {

namespace {

// The product's page: the program has no site of its own, so its page is the help's main page.
const QString kHomePage = kHelpMainPage;

class BrowserWiring : public QObject {
public:
    BrowserWiring(MainWindow& main, BrowserFrame* frame, MiniBrowserWindow* mini)
        : QObject(&main), main_(main), frame_(frame), mini_(mini) {
        setObjectName(QStringLiteral("BrowserWiring"));
    }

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
        if (!main_.workspace().writeActiveForPreview() && onDisk) return;
        const QString address = chosenAddress(true);
        if (!address.isEmpty()) frame_->navigateTo(address);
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
    PreviewChoice choice_ = PreviewChoice::ActiveDocument;
    // Set while the browser page is shown for help: that switch is no preview of the document.
    bool helpNavigation_ = false;
};

} // namespace

bool browserShownForHelp(const MainWindow& main) {
    const auto* wiring = static_cast<const BrowserWiring*>(
        main.findChild<QObject*>(QStringLiteral("BrowserWiring"), Qt::FindDirectChildrenOnly));
    return wiring && wiring->helpNavigation_;
}

void createBrowserWindows(MainWindow& main) {
    QWidget* browsePage = main.mainPageControl()->widget(1);
    auto* layout = new QVBoxLayout(browsePage);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new BrowserFrame(BrowserFrame::Layout::Page, browsePage);
    layout->addWidget(frame);
    auto* mini = new MiniBrowserWindow(main.services().paths, &main);
    mini->hide();
    auto* wiring = new BrowserWiring(main, frame, mini);
    frame->setHelpPage([wiring] { return wiring->helpButtonAddress(); });
    mini->frame()->setHelpPage([wiring] { return wiring->helpButtonAddress(); });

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

    main.commands().setHandler(cmd::HelpMain, [wiring] { wiring->showHelpPage(kHelpMainPage); });
    main.commands().setHandler(cmd::HelpProgram, [wiring] { wiring->showHelpPage(kHelpProgramPage); });
    main.commands().setHandler(cmd::HelpIndex, [wiring] { wiring->showHelpPage(kHelpIndexPage); });
    main.commands().setHandler(cmd::HelpHomePage, [wiring] {
        wiring->showIn(homePageTarget(wiring->helpMode()), wiring->page(kHomePage));
    });

    // Start-up: an empty history, then the help's main page (loaded when the page is first shown).
    frame->navigateTo(wiring->page(kHelpMainPage));
}

} // namespace wertan
