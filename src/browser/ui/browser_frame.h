#pragma once
// The frame around an embedded web view: its tool strip, the address box with its drop-down list,
// the history that drives Back and Next, and the status bar with the progress gauge and the page
// title. The "Przeglądaj" page and the mini browser each have one.
//
// The web view (and with it the Qt WebEngine module and its browser process) is created when the
// frame is first shown: a navigation before that is kept in the history and loaded then. When the
// module cannot be loaded, the frame shows why in place of the page.
#include "browser/browser_history.h"

#include <QUrl>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace wertan {

class WebView;

// The text an address is kept under in the history (a local file as a file: address).
QString addressText(const QUrl& url);
// An address typed or given as text, as the web view loads it.
QUrl addressUrl(const QString& address);

class BrowserFrame : public QWidget {
    Q_OBJECT
public:
    // The page's tool strip: Back, Next, Reload, Stop, Help, the address box, "Idź". The mini
    // browser's: the address list, "Idź", Back, Next, Reload, Stop, its "Pomoc" button. The live
    // preview's: as the mini browser's, without a Help button.
    enum class Layout { Page, Mini, Live };
    explicit BrowserFrame(Layout layout, QWidget* parent = nullptr);
    ~BrowserFrame() override;

    // NavigateTo: the history rules, then the view loads the address without its cache.
    void navigateTo(const QString& address);
    // "Idź" and Enter in the address box.
    void go();
    void back();
    void next();
    void reload();
    void stop();

    const BrowserHistory& history() const { return history_; }
    QComboBox* addressBox() const { return address_; }
    QString title() const;
    QProgressBar* progressGauge() const { return progress_; }
    QAction*
    commandAction(const QString& name) const; // "ActBack", "ActNext", "ActReLoad", "ActStop", "ActGo"
    QToolBar* toolStrip() const { return tools_; }
    // The Help button ("Pomoc" in the mini browser); the caller gives it its menu.
    QToolButton* helpButton() const { return help_; }
    // The page the Help button loads (a click on the button itself).
    void setHelpPage(std::function<QString()> page) { helpPage_ = std::move(page); }

    // Builds the page shown in place of the browser's own error page when an http address does
    // not load (the address, the browser's reason, the server's HTTP status or 0); an empty text
    // keeps the browser's page.
    using ErrorPageBuilder =
        std::function<QString(const QString& address, const QString& reason, int httpStatus)>;
    void setErrorPage(ErrorPageBuilder builder) { errorPage_ = std::move(builder); }

    bool hasView() const { return view_ != nullptr; }
    // The web view, created now if it was not yet; null when the web engine cannot be loaded (the
    // frame then shows unavailableText()).
    WebView* view();
    // Why the frame shows no page (the module's loading error); empty while it can show pages.
    QString unavailableText() const;
    // The address the view shows, or the one waiting for the view.
    QString currentAddress() const;
    // True while a page loads (between the download-begin and download-complete notices).
    bool isLoading() const { return loading_; }
    // Shows a page of the program's own (a note) in the view; the history does not take it.
    void showNote(const QString& html);

signals:
    // A load began (the view's download-begin notice).
    void loadStarted();
    void titleChanged(const QString& title);
    // A link of a PHP error in the page was clicked: the file and line it names.
    void sourceRequested(const QString& file, int line);
    // A load ended (ok: the page arrived).
    void loadFinished(bool ok);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildActions(bool page);
    void buildStrip(QVBoxLayout* column, bool page);
    void buildStatusRow(QVBoxLayout* column, bool page);
    void makeView();
    void showUnavailable(const QString& reason);
    bool acceptNavigation(const QUrl& url);
    void onBeforeNavigate(const QUrl& url);
    void onLoadStarted();
    void onLoadFinished(bool ok);
    void onLoadFailed(const QUrl& url, const QString& reason, int httpStatus);
    void onTitleChanged(const QString& title);
    void refreshCommands();
    void showInAddressBox(const QString& address);
    void load(const QString& address);

    Layout layout_;
    BrowserHistory history_;
    QToolBar* tools_ = nullptr;
    QComboBox* address_ = nullptr;
    QToolButton* help_ = nullptr;
    QAction* back_ = nullptr;
    QAction* next_ = nullptr;
    QAction* reload_ = nullptr;
    QAction* stop_ = nullptr;
    QAction* go_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QWidget* placeholder_ = nullptr;
    WebView* view_ = nullptr;
    QLabel* unavailable_ = nullptr; // shown in place of the page when the engine cannot be loaded
    QProgressBar* progress_ = nullptr;
    QLabel* title_ = nullptr;
    QString pending_;
    ErrorPageBuilder errorPage_;
    bool showingErrorPage_ = false; // the error page's own load is under way
    QUrl errorPageFor_;             // the address the error page shown stands in for
    bool loading_ = false;
    std::function<QString()> helpPage_;
};

} // namespace wertan
