#pragma once
// The module's web view: a Qt WebEngine view behind the program's WebView interface, with the
// page that tells its owner of each navigation before it happens and injects the owner's script.
#include "widgets/web_view.h"

#include <QWebEngineView>

class QWebEngineProfile;

namespace wertan {

class EngineView : public QWebEngineView, public WebView {
public:
    EngineView(const WebViewOptions& options, QWidget* parent);
    ~EngineView() override;

    QWidget* widget() override { return this; }
    void load(const QUrl& url) override;
    void setHtml(const QString& html, const QUrl& baseUrl) override;
    void reload() override;
    void stop() override;
    void back() override;
    void forward() override;
    QUrl url() const override;
    QString title() const override;
    QPointF scrollPosition() const override;
    void runScript(const QString& source, const std::function<void(const QVariant&)>& result) override;
    void toPlainText(const std::function<void(const QString&)>& result) override;
    void toHtml(const std::function<void(const QString&)>& result) override;

    // The run's profile for the browsers: private to the run, no HTTP cache.
    static QWebEngineProfile* sharedBrowserProfile();

private:
    void connectEvents();

    WebViewEvents events_;
    QWebEngineProfile* ownProfile_ = nullptr;
    QWebEnginePage* page_ = nullptr;
};

} // namespace wertan
