#pragma once
// A web view as the program's windows see it. Qt WebEngine lives in a module of its own
// (libwertan_webengine.so beside the program), loaded the first time a view is needed
// (widgets/web_engine.h): the program itself links no part of the engine, so a session that never
// shows a page never maps it.
//
// The module and the program share only this header: pure interfaces, plain values and callbacks,
// no meta-object code of the program's, so the module needs nothing of the program to load.
#include <QPointF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

namespace wertan {

// What a view tells its owner; each may be left empty.
struct WebViewEvents {
    std::function<void()> loadStarted;
    std::function<void(int percent)> loadProgress;
    std::function<void(bool ok)> loadFinished;
    // A load failed for a reason the user should see: the server could not be reached, or it
    // answered with an HTTP error status and no page of its own (httpStatus, else 0). Loads
    // aborted by another navigation are not reported.
    std::function<void(const QUrl& url, const QString& reason, int httpStatus)> loadFailed;
    std::function<void(const QString& title)> titleChanged;
    // Every navigation (the program's, a link's, a frame's) before it happens; false refuses it.
    std::function<bool(const QUrl& url)> acceptNavigation;
};

struct WebViewOptions {
    // The profile of the run that every browser shares (nothing kept on disk, no HTTP cache, so
    // each page comes from the server anew), or one of the view's own (also without a cache).
    enum class Profile { SharedBrowser, OwnWithoutCache };
    Profile profile = Profile::SharedBrowser;
    // A script run in every frame of every page once its document is ready, in a world of the
    // program's own (the page's scripts do not see it); empty for none.
    QString documentReadyScript;
    // A link that asks for a new window opens in the view itself.
    bool newWindowsInPlace = true;
    WebViewEvents events;
};

class WebView {
public:
    virtual ~WebView() = default;

    // The view's widget, owned by the parent it was made with; deleting it deletes the view.
    virtual QWidget* widget() = 0;

    virtual void load(const QUrl& url) = 0;
    // Shows HTML of the program's own; relative links resolve against baseUrl.
    virtual void setHtml(const QString& html, const QUrl& baseUrl = QUrl()) = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual void back() = 0;
    virtual void forward() = 0;

    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    // Where the page is scrolled to, in CSS pixels.
    virtual QPointF scrollPosition() const = 0;
    // Runs a script in the program's own world of the page shown (it shares the page's document,
    // not the page's scripts); its value goes later to `result`, if one is given.
    virtual void runScript(const QString& source,
                           const std::function<void(const QVariant&)>& result = {}) = 0;
    // The page's text or HTML, given later to `result` (on the UI thread).
    virtual void toPlainText(const std::function<void(const QString&)>& result) = 0;
    virtual void toHtml(const std::function<void(const QString&)>& result) = 0;

protected:
    WebView() = default;
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;
};

// What the module offers: the engine's version and its views.
class WebEngineModule {
public:
    virtual ~WebEngineModule() = default;
    virtual QString engineVersion() const = 0;
    virtual WebView* createView(const WebViewOptions& options, QWidget* parent) = 0;

protected:
    WebEngineModule() = default;
};

// The module's one exported function, named with the version of these interfaces: a module built
// against other interfaces is refused by name instead of misbehaving.
#define WERTAN_WEBENGINE_MODULE_ENTRY "wertanWebEngineModule_v1"
using WebEngineModuleEntry = WebEngineModule* (*)();

} // namespace wertan
