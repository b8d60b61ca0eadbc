#include "widgets/web_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace wertan::web_engine {

namespace {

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
