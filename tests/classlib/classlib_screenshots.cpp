// Pictures of the class library's windows for docs/screenshots. Runs only when
// WERTAN_SCREENSHOT_DIR names the folder to write them to.
#include "classlib/ui/class_catalogue_dialogs.h"
#include "classlib/ui/class_wizard_dialog.h"
#include "classlib/ui/template_panel.h"
#include "shell/main_window_harness.h"
#include "support/settle.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace wertan;
using namespace wertan::test;

namespace {
using ClasslibScreenshots = MainWindowHarness;

} // namespace

// Writes five PNG pictures into the folder named by WERTAN_SCREENSHOT_DIR and skips when it is
// empty. A failed save fails only its own expectation, so the remaining pictures are still taken.
TEST_F(ClasslibScreenshots, Pictures) {
    const QString target = qEnvironmentVariable("WERTAN_SCREENSHOT_DIR");
    if (target.isEmpty()) GTEST_SKIP() << "WERTAN_SCREENSHOT_DIR is not set";
    // The window is resized to a fixed size before it is shown, so the main-window picture has the
    // same size on every run.
    window->resize(1100, 700);
    window->show();
    // Page 2 is the first page built from the class catalogue ("Bazy danych" in the windows test).
    window->toolPages()->setCurrentIndex(2);
    auto* panel = window->findChild<TemplatePanel*>();
    // A delivered template from the program folder gives the panel real rows for the picture.
    panel->open(programDir + QStringLiteral("/zklib/tabela/tabela.php"));
    settle();
    EXPECT_TRUE(window->grab().save(target + QStringLiteral("/classlib-panel.png")));

    // The wizard is already a child of the window before its command runs, so it can be looked up
    // first.
    auto* wizard = window->findChild<ClassWizardDialog*>();
    run(cmd::ToolsClassWizard);
    // Three steps forward take the wizard from page 0 to page 3 before a sample row is put into
    // the variable grid.
    wizard->forward();
    wizard->forward();
    wizard->forward();
    wizard->variableGrid()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("$nazwa")));
    wizard->variableGrid()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("'Koszyk'")));
    settle();
    EXPECT_TRUE(wizard->grab().save(target + QStringLiteral("/classlib-wizard.png")));
    // Each dialog is rejected before the next command runs, so each picture shows only one dialog.
    wizard->reject();

    run(cmd::ClassesManager);
    auto* manager = window->findChild<ClassManagerDialog*>();
    manager->addTabButton()->click();
    settle();
    EXPECT_TRUE(manager->grab().save(target + QStringLiteral("/class-manager.png")));
    manager->reject();
    run(cmd::ClassesAdd);
    auto* add = window->findChild<AddClassDialog*>();
    settle();
    EXPECT_TRUE(add->grab().save(target + QStringLiteral("/class-add.png")));
    add->reject();
    run(cmd::ClassesCreateInit);
    auto* create = window->findChild<CreateInitFileDialog*>();
    settle();
    EXPECT_TRUE(create->grab().save(target + QStringLiteral("/class-init-file.png")));
    create->reject();
}
