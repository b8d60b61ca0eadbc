#pragma once
// Qt WebEngine, loaded from its module the first time a web view is needed. The module
// (libwertan_webengine.so) is looked for in the program's folder, or in the folder the program's
// start or a test names.
#include "widgets/web_view.h"

#include <QString>

namespace wertan::web_engine {

// The module's file name.
QString moduleFileName();
// The folder the module is looked for in: by default the program's own.
void setModuleFolder(const QString& folder);
QString modulePath();

// True once the module has been loaded (the engine is then mapped into the process).
bool isLoaded();
// The module, loaded now if it was not; null when it cannot be loaded, and loadError() says why.
// A failed load is not tried again.
WebEngineModule* module();
QString loadError();

// Loads the module file at path (once per file for the run); null and the Polish reason when the
// file is missing, is no library that loads, or is no module of this program's.
WebEngineModule* loadModule(const QString& path, QString* error);

// A view of the module's; null when the module cannot be loaded (loadError() says why).
WebView* createView(const WebViewOptions& options, QWidget* parent);

} // namespace wertan::web_engine
