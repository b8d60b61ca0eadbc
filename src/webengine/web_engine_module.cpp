// The module's entry: the program resolves this one function once it has loaded the module.
// Qt WebEngine starts up as its library is loaded with the module, after the application: it
// renders with the application's shared OpenGL context, which the loader makes just before it
// loads the module (widgets/web_engine.cpp).
#include "webengine/engine_view.h"

#include <QtWebEngineCore/qtwebenginecoreversion.h>

namespace wertan {
namespace {

class EngineModule : public WebEngineModule {
public:
    QString engineVersion() const override { return QStringLiteral(QTWEBENGINECORE_VERSION_STR); }
    WebView* createView(const WebViewOptions& options, QWidget* parent) override {
        return new EngineView(options, parent);
    }
};

} // namespace
} // namespace wertan

extern "C" __attribute__((visibility("default"))) wertan::WebEngineModule* wertanWebEngineModule_v1() {
    static wertan::EngineModule module;
    return &module;
}
