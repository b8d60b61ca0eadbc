// The gtest entry of every test executable: one QApplication on the offscreen platform.
#include "widgets/web_engine.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the program keeps in the user's cache (the project index) goes to a folder of the run's
    // own, removed at its end, unless a test chooses another.
    QTemporaryDir cache;
    if (cache.isValid()) qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    ::testing::InitGoogleTest(&argc, argv);
    // Listing tests must not need a display or a running application.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wertan PHP"));
    // The web engine's module is built beside the program, not beside the tests.
    wertan::web_engine::setModuleFolder(QStringLiteral(WERTAN_BUILD_PROGRAM_DIR));
    return RUN_ALL_TESTS();
}
