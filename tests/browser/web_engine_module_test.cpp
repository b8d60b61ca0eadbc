// The loader of the web engine's module: a file that is missing, is no library or is no module of
// the program's is refused with a Polish reason that names it; the built module loads and gives the
// engine's version that the about box shows.
#include "shell/ui/about_box.h"
#include "support/temp_dir.h"
#include "widgets/web_engine.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace wertan {
namespace {

TEST(WebEngineModule, AFileThatIsNoModuleIsRefusedWithItsReason) {
    test::TempDir dir;
    const QString notLibrary =
        dir.write(QStringLiteral("tekst/libwertan_webengine.so"), "to nie biblioteka\n");
    // A library that loads but is no module of the program's (zlib, which Qt itself links).
    const QString otherLibrary = QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1");
    struct Case {
        QString path;
        QString reasonStart;
        bool systemReason; // the loader's own reason follows the file's name
    };
    const Case cases[] = {
        {dir.file(QStringLiteral("brak/libwertan_webengine.so")),
         QStringLiteral("Nie można wczytać modułu przeglądarki (Qt WebEngine): nie ma pliku "), false},
        {notLibrary, QStringLiteral("Nie można wczytać modułu przeglądarki (Qt WebEngine) "), true},
        {otherLibrary, QStringLiteral("Moduł przeglądarki "), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        if (c.path == otherLibrary && !QFileInfo::exists(otherLibrary)) continue;
        QString error;
        EXPECT_EQ(web_engine::loadModule(c.path, &error), nullptr);
        EXPECT_TRUE(error.startsWith(c.reasonStart)) << error.toStdString();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(c.path))) << error.toStdString();
        if (c.systemReason) {
            EXPECT_GT(error.size(), c.reasonStart.size() + c.path.size() + 3) << error.toStdString();
        }
    }
}

TEST(WebEngineModule, TheBuiltModuleLoadsAndGivesTheVersionTheAboutBoxShows) {
    const QString path =
        QDir(QStringLiteral(WERTAN_BUILD_PROGRAM_DIR)).filePath(web_engine::moduleFileName());
    QString error;
    WebEngineModule* module = web_engine::loadModule(path, &error);
    ASSERT_NE(module, nullptr) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    QString shown;
    for (const BuiltOnLibrary& library : builtOnLibraries())
        if (library.name == QStringLiteral("Qt WebEngine")) shown = library.version;
    EXPECT_FALSE(module->engineVersion().isEmpty());
    EXPECT_EQ(module->engineVersion(), shown);
    // Loaded again: the same module.
    EXPECT_EQ(web_engine::loadModule(path, &error), module);
}

} // namespace
} // namespace wertan
