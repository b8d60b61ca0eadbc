#include "widgets/web_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// The application's shared OpenGL context, as Qt keeps it (exported by Qt GUI, declared only in its
// private headers).
QOpenGLContext* qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace wertan::web_engine {

namespace {

QOpenGLContext* sharedContext = nullptr;

void deleteSharedContext() {
    qt_gl_set_global_share_context(nullptr);
    delete sharedContext;
    sharedContext = nullptr;
}

// Qt WebEngine draws with the application's shared OpenGL context and expects it made before the
// engine's library is loaded. Qt makes it at the application's start when Qt::AA_ShareOpenGLContexts
// is set, which loads the graphics driver into every run (with a software renderer about 50 MB of
// it resident), pages shown or not. It is made here instead, as Qt would make it, just before the
// engine: the engine and its views share it as they would share Qt's.
void shareGraphicsContext() {
    if (qt_gl_global_share_context()) return;
    sharedContext = new QOpenGLContext;
    sharedContext->setFormat(QSurfaceFormat::defaultFormat());
    sharedContext->create();
    qt_gl_set_global_share_context(sharedContext);
    qAddPostRoutine(deleteSharedContext);
}

struct ModuleState {
    QString folder;
    bool tried = false;
    WebEngineModule* module = nullptr;
    QString error;
};

ModuleState& state() {
    static ModuleState s;
    return s;
}

} // namespace

WebEngineModule* loadModule(const QString& path, QString* error) {
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("Nie można wczytać modułu przeglądarki (Qt WebEngine): nie ma pliku %1.")
                     .arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    shareGraphicsContext();
    // The library stays loaded for the rest of the run (QLibrary does not unload it when the
    // object goes): its views and profile live until the end.
    QLibrary library(path);
    if (!library.load()) {
        *error = QStringLiteral("Nie można wczytać modułu przeglądarki (Qt WebEngine) %1: %2")
                     .arg(QDir::toNativeSeparators(path), library.errorString());
        return nullptr;
    }
    const auto entry = reinterpret_cast<WebEngineModuleEntry>(library.resolve(WERTAN_WEBENGINE_MODULE_ENTRY));
    WebEngineModule* module = entry ? entry() : nullptr;
    if (!module)
        *error = QStringLiteral("Moduł przeglądarki %1 nie pasuje do tej wersji programu: %2")
                     .arg(QDir::toNativeSeparators(path),
                          entry ? QStringLiteral("nie dał widoku stron.") : library.errorString());
    return module;
}

QString moduleFileName() {
    return QStringLiteral("libwertan_webengine.so");
}

void setModuleFolder(const QString& folder) {
    ModuleState& s = state();
    s.folder = folder;
    // A module not loaded yet is looked for anew in the new folder.
    if (!s.module) {
        s.tried = false;
        s.error.clear();
    }
}

QString modulePath() {
    const QString folder = state().folder.isEmpty() ? QCoreApplication::applicationDirPath() : state().folder;
    return QDir(folder).filePath(moduleFileName());
}

bool isLoaded() {
    return state().module != nullptr;
}

WebEngineModule* module() {
    ModuleState& s = state();
    if (!s.tried) {
        s.tried = true;
        s.module = loadModule(modulePath(), &s.error);
    }
    return s.module;
}

QString loadError() {
    return state().error;
}

WebView* createView(const WebViewOptions& options, QWidget* parent) {
    WebEngineModule* engine = module();
    return engine ? engine->createView(options, parent) : nullptr;
}

} // namespace wertan::web_engine
