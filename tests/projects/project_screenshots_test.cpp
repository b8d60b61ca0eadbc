// Pictures of the project dialogs for docs/screenshots. Runs only when WERTAN_SCREENSHOT_DIR names
// the folder to write them to.
#include "projects/ui/add_file_dialog.h"
#include "projects/ui/insert_dir_window.h"
#include "projects/ui/new_project_dialog.h"
#include "projects/ui/project_dirs_dialog.h"
#include "projects/ui/project_files_dialog.h"
#include "projects/ui/project_windows.h"
#include "projects/ui/remove_file_dialog.h"
#include "shell/main_window_harness.h"
#include "support/settle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace wertan;
using namespace wertan::test;

namespace {

using ProjectScreenshots = MainWindowHarness;

// Settling before and after adjustSize lets pending layout work finish and the resized widget
// repaint before it is grabbed; a picture that cannot be written fails the expectation with its
// file name, but the remaining pictures are still taken.
void save(QWidget& w, const QDir& out, const char* name) {
    settle();
    w.adjustSize();
    settle();
    EXPECT_TRUE(w.grab().save(out.filePath(QString::fromLatin1(name)))) << name;
}

// The parent folders are made first because QFile does not create them, and a short write counts
// as a failure; the path is returned so the caller can append it straight to the project's file
// list.
QString writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
    return path;
}

} // namespace

// Each dialog is opened through its command, filled in, saved as a picture and cancelled before
// the next command runs, so at most one project dialog is open at a time.
TEST_F(ProjectScreenshots, DialogsForTheDocumentation) {
    const QString folder = qEnvironmentVariable("WERTAN_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set WERTAN_SCREENSHOT_DIR to write the pictures";
    const QDir out(folder);
    // A fixed document root makes the new-project dialog show the same root path on any machine.
    window->currentSettings().change(
        [&](UserSettings& s) { s.documentRoot = QStringLiteral("/home/jan/public_html"); });
    ProjectWindows& projects = *window->parts().projects;

    run(cmd::FileNewProject);
    NewProjectDialog& create = *projects.newProjectDialog();
    create.nameField()->setText(QStringLiteral("Sklep z książkami"));
    create.inRootDirectoryField()->setText(QStringLiteral("sklep"));
    save(create, out, "new_project_dialog.png");
    // Unchecking the in-root box brings the other-directory field into use for the second picture
    // of the same dialog.
    create.inRootBox()->setChecked(false);
    create.otherDirectoryField()->setText(QStringLiteral("/home/jan/projekty/sklep"));
    save(create, out, "new_project_dialog_elsewhere.png");
    create.cancelButton()->click();

    // A project with a few directories and files, written into the test's own folder.
    // Under a short fixed folder, so that the pictures show readable paths; removed at the end.
    QDir shortFolder(QDir::tempPath() + QStringLiteral("/wertan-zrzuty"));
    // Anything left by an earlier run is removed first, so the project below is created in an
    // empty folder.
    shortFolder.removeRecursively();
    const QString root = shortFolder.filePath(QStringLiteral("www"));
    QDir().mkpath(root);
    // The document root now points into the short folder, so the in-root project created below
    // lies under it.
    window->currentSettings().change([&](UserSettings& s) { s.documentRoot = root; });
    Project& project = projects.project();
    // The directories are set before create because create makes one folder for each entry already
    // in the list.
    project.directories() = QStringList{"strony", "inc", "img", "css"};
    QString error;
    ASSERT_TRUE(project.create({QStringLiteral("Sklep"), true, QStringLiteral("sklep"), {}}, root, &error));
    // The project was created on the model directly rather than through a command, so the window
    // updates its project command state before the commands below are run.
    window->applyProjectCommandState();
    // This gives five entries with full paths; index 4 is the image file that the move picture
    // selects.
    for (const char* f :
         {"strony/index.php3", "strony/koszyk.php3", "inc/menu.inc", "inc/baza.inc", "img/logo.gif"})
        project.files() << writeFile(root + "/sklep/" + QString::fromLatin1(f), "x");

    run(cmd::ProjectDirs);
    ProjectDirsDialog& dirs = *projects.dirsDialog();
    dirs.list()->setCurrentRow(1);
    save(dirs, out, "project_dirs_dialog.png");
    dirs.cancelButton()->click();

    run(cmd::ProjectAddFile);
    AddFileDialog& add = *projects.addFileDialog();
    add.sourceField()->setText(QStringLiteral("/home/jan/biblioteka/menu.php3"));
    add.directoryList()->setCurrentIndex(1);
    save(add, out, "add_file_dialog.png");
    add.cancelButton()->click();

    run(cmd::ProjectRemoveFile);
    RemoveFileDialog& remove = *projects.removeFileDialog();
    save(remove, out, "remove_file_dialog.png");
    remove.cancelButton()->click();

    run(cmd::ProjectFiles);
    ProjectFilesDialog& files = *projects.filesDialog();
    // This dialog is resized and grabbed here instead of through save, since adjustSize there
    // would undo the fixed 620 by 300 size.
    files.resize(620, 300);
    files.list()->setCurrentRow(1);
    settle();
    EXPECT_TRUE(files.grab().save(out.filePath("project_files_dialog.png")));
    files.renameButton()->click();
    files.newNameField()->setText(QStringLiteral("zamowienie.php3"));
    settle();
    EXPECT_TRUE(files.grab().save(out.filePath("project_files_dialog_rename.png")));
    files.cancelButton()->click();
    files.list()->setCurrentRow(4);
    files.moveButton()->click();
    settle();
    EXPECT_TRUE(files.grab().save(out.filePath("project_files_dialog_move.png")));
    // The first cancel leaves the move step and the second closes the files dialog, whereas after
    // the rename a single cancel left the dialog open for the move.
    files.cancelButton()->click();
    files.cancelButton()->click();

    run(cmd::InsertProjectDir);
    save(*projects.insertDirWindow(), out, "insert_dir_window.png");
    // The folder is removed only when no assertion stopped the test earlier.
    shortFolder.removeRecursively();
}
