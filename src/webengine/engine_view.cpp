#include "webengine/engine_view.h"

#include <QApplication>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace wertan {

namespace {

// A page that asks its view's owner before each navigation, of the program, of a link or of a
// frame.
class OwnerAskingPage : public QWebEnginePage {
public:
    OwnerAskingPage(QWebEngineProfile* profile, std::function<bool(const QUrl&)> accept, QObject* parent)
        : QWebEnginePage(profile, parent), accept_(std::move(accept)) {}

    // Called by the view's destructor: nothing reaches the owner while the view goes.
    void forgetOwner() { accept_ = nullptr; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return !accept_ || accept_(url);
    }

private:
    std::function<bool(const QUrl&)> accept_;
};

QWebEngineScript documentReadyScript(const QString& source) {
    QWebEngineScript script;
    script.setName(QStringLiteral("wertan-document-ready"));
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

} // namespace

QWebEngineProfile* EngineView::sharedBrowserProfile() {
    static QWebEngineProfile* profile = [] {
        auto* p = new QWebEngineProfile(qApp); // off the record: nothing is kept on disk
        p->setHttpCacheType(QWebEngineProfile::NoCache);
        return p;
    }();
    return profile;
}

EngineView::EngineView(const WebViewOptions& options, QWidget* parent)
    : QWebEngineView(parent), events_(options.events) {
    QWebEngineProfile* profile = sharedBrowserProfile();
    if (options.profile == WebViewOptions::Profile::OwnWithoutCache) {
        ownProfile_ = new QWebEngineProfile; // deleted after the page made with it
        ownProfile_->setHttpCacheType(QWebEngineProfile::NoCache);
        profile = ownProfile_;
    }
    page_ = new OwnerAskingPage(profile, events_.acceptNavigation, this);
    if (!options.documentReadyScript.isEmpty())
        page_->scripts().insert(documentReadyScript(options.documentReadyScript));
    if (options.newWindowsInPlace)
        connect(page_, &QWebEnginePage::newWindowRequested, page_,
                [this](QWebEngineNewWindowRequest& request) { page_->load(request.requestedUrl()); });
    setPage(page_);
    connectEvents();
}

EngineView::~EngineView() {
    // The owner hears nothing more; the page goes before its view and its profile.
    events_ = {};
    static_cast<OwnerAskingPage*>(page_)->forgetOwner();
    disconnect(page_, nullptr, this, nullptr);
    setPage(nullptr);
    delete page_;
    delete ownProfile_;
}

void EngineView::connectEvents() {
    connect(page_, &QWebEnginePage::loadStarted, this, [this] {
        if (events_.loadStarted) events_.loadStarted();
    });
    connect(page_, &QWebEnginePage::loadProgress, this, [this](int percent) {
        if (events_.loadProgress) events_.loadProgress(percent);
    });
    connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (events_.loadFinished) events_.loadFinished(ok);
    });
    connect(page_, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        if (events_.titleChanged) events_.titleChanged(title);
    });
    connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (!events_.loadFailed || info.status() != QWebEngineLoadingInfo::LoadFailedStatus) return;
        // An aborted load (another navigation began) is no failure of the server.
        if (info.errorDomain() == QWebEngineLoadingInfo::InternalErrorDomain || info.errorCode() == -3)
            return;
        // An HTTP error status that came with the server's own page (the router's Polish 404, PHP's
        // output of a failed script) shows that page: the user needs to see it. Without a page the
        // engine would show its own (English) one: the owner may put its own in its place.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            if (info.isErrorPage()) events_.loadFailed(info.url(), info.errorString(), info.errorCode());
            return;
        }
        events_.loadFailed(info.url(), info.errorString(), 0);
    });
}

void EngineView::load(const QUrl& url) {
    page_->load(url);
}

void EngineView::setHtml(const QString& html, const QUrl& baseUrl) {
    page_->setHtml(html, baseUrl);
}

void EngineView::reload() {
    QWebEngineView::reload();
}

void EngineView::stop() {
    QWebEngineView::stop();
}

void EngineView::back() {
    QWebEngineView::back();
}

void EngineView::forward() {
    QWebEngineView::forward();
}

QUrl EngineView::url() const {
    return page_->url();
}

QString EngineView::title() const {
    return page_->title();
}

QPointF EngineView::scrollPosition() const {
    return page_->scrollPosition();
}

void EngineView::runScript(const QString& source, const std::function<void(const QVariant&)>& result) {
    page_->runJavaScript(source, QWebEngineScript::ApplicationWorld, result);
}

void EngineView::toPlainText(const std::function<void(const QString&)>& result) {
    page_->toPlainText(result);
}

void EngineView::toHtml(const std::function<void(const QString&)>& result) {
    page_->toHtml(result);
}

} // namespace wertan
