/*
 * Installs a class into the library from its .acls init file, and writes such a file for a new
 * class. addClassFromInitFile validates the file, finds or plans a tab and copies the template and
 * icon into per-class folders. Only then does it append the class entry, so a failed copy leaves
 * the catalogue unchanged. createClassInitFile validates a request, hands the template copy to the
 * caller's addToProject, copies the icon and writes <class>.acls in the target folder.
 */
#include "classlib/class_installer.h"

#include "text/file_bytes.h"
#include "text/win1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wertan {

namespace {
// Copies a file over whatever has its name at the target (write-then-rename).
bool copyReplacing(const QString& source, const QString& target, QString* error) {
    // Reads the whole source into memory and writes it through writeFileAtomically; either failure
    // leaves its message in error.
    std::string bytes;
    if (!readFileBytes(source, &bytes, error)) return false;
    return writeFileAtomically(target, bytes, error);
}
} // namespace

bool isPlainFileName(const QString& name) {
    // Example: "a/b", "  " and ".." fail, while "Forms" passes.
    return !name.trimmed().isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

AddClassOutcome addClassFromInitFile(std::vector<ClassTab>& catalogue, const QString& libraryRoot,
                                     const QString& initFilePath, std::optional<int> chosenTab) {
    AddClassOutcome outcome;
    std::string bytes;
    QString error;
    if (initFilePath.isEmpty()) {
        outcome.error = QStringLiteral("Wskaż plik inicjujący klasę (*.acls).");
        return outcome;
    }
    if (!readFileBytes(initFilePath, &bytes, &error)) {
        outcome.error = error;
        return outcome;
    }
    // read.error is Win1250 and is converted for the message.
    const ClassInitReadResult read = readClassInitFile(bytes);
    if (!read.ok) {
        outcome.error = QStringLiteral("%1: %2").arg(initFilePath, fromWin1250(read.error));
        return outcome;
    }
    const ClassInitFile& init = read.init;
    const QString name = fromWin1250(init.name);
    const QString file = fromWin1250(init.file);
    const QString icon = fromWin1250(init.icon);
    // Each of the three becomes a folder or file name below, so one bad part stops the whole
    // install before anything is written.
    for (const QString& part : {name, file, icon}) {
        if (!isPlainFileName(part)) {
            outcome.error = QStringLiteral("Plik %1 nie jest poprawnym plikiem inicjującym klasę: \"%2\" nie "
                                           "może być nazwą klasy ani pliku.")
                                .arg(initFilePath, part);
            return outcome;
        }
    }

    // The tab: the chosen one, or the one the file names (made when missing).
    int tab = -1;
    if (chosenTab) {
        // A chosen tab must index an existing tab; it is never created.
        if (*chosenTab < 0 || *chosenTab >= static_cast<int>(catalogue.size())) {
            outcome.error = QStringLiteral("Wybierz zakładkę, na której ma zostać umieszczona klasa.");
            return outcome;
        }
        tab = *chosenTab;
    } else {
        // Without a choice, the first tab whose name equals the file's tab is used. A missing tab
        // is made only after the copies, and only while fewer than kMaxClassTabs tabs exist.
        for (std::size_t i = 0; i < catalogue.size() && tab < 0; ++i)
            if (catalogue[i].name == init.tab) tab = static_cast<int>(i);
        if (tab < 0 && static_cast<int>(catalogue.size()) >= kMaxClassTabs) {
            outcome.error = QStringLiteral("Nie można dodać zakładki \"%1\": jest już %2 zakładek.")
                                .arg(fromWin1250(init.tab))
                                .arg(kMaxClassTabs);
            return outcome;
        }
    }
    // The per-tab limit is checked only for an existing tab; a tab still to be made starts empty.
    if (tab >= 0 && static_cast<int>(catalogue[tab].classes.size()) >= kMaxClassesPerTab) {
        outcome.error = QStringLiteral("Na zakładce \"%1\" jest już %2 klas; klasa nie została dodana.")
                            .arg(fromWin1250(catalogue[tab].name))
                            .arg(kMaxClassesPerTab);
        return outcome;
    }

    // The files first: a class whose files are not in the library is not added.
    const QDir from = QFileInfo(initFilePath).absoluteDir();
    QString root = libraryRoot;
    // The trailing slash lets the folder paths below be joined by plain concatenation.
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    const QString templateDir = root + QStringLiteral("zklib/") + name;
    const QString pictureDir = root + QStringLiteral("data/classes/") + name;
    QStringList failures;
    // Both folders are attempted even if the first fails, so all failures are reported together.
    for (const QString& folder : {templateDir, pictureDir})
        if (!QDir().mkpath(folder)) failures << QStringLiteral("Nie można utworzyć katalogu %1.").arg(folder);
    // Copies run only when both folders exist. Source names are taken from the init file's own
    // folder, and existing targets are replaced.
    if (failures.isEmpty()) {
        const std::pair<QString, QString> copies[] = {
            {from.filePath(file), templateDir + QLatin1Char('/') + file},
            {from.filePath(icon), pictureDir + QLatin1Char('/') + icon}};
        for (const auto& [source, target] : copies)
            if (!copyReplacing(source, target, &error)) failures << error;
    }
    if (!failures.isEmpty()) {
        outcome.error =
            QStringLiteral("Klasa \"%1\" nie została dodana.\n").arg(name) + failures.join(QLatin1Char('\n'));
        return outcome;
    }

    if (tab < 0) {
        catalogue.push_back(ClassTab{init.tab, {}});
        // The new tab is appended last, so its index is the size minus one.
        tab = static_cast<int>(catalogue.size()) - 1;
        outcome.tabCreated = true;
    }
    CatalogueClass entry;
    entry.name = init.name;
    // Stored paths are relative to the library root with backslash separators, matching the
    // folders made above. Example: class Form with file form.php gives zklib\Form\form.php.
    entry.file = "zklib\\" + init.name + "\\" + init.file;
    entry.icon = "data\\classes\\" + init.name + "\\" + init.icon;
    entry.type = init.type;
    catalogue[tab].classes.push_back(std::move(entry));
    outcome.tab = tab;
    outcome.ok = true;
    return outcome;
}

InitFileOutcome createClassInitFile(const InitFileRequest& request,
                                    const std::function<bool(const QString&, const QString&)>& addToProject) {
    InitFileOutcome outcome;
    ClassInitFile init;
    const QString name = request.className.isEmpty() || request.className == QStringLiteral(" ")
                             ? QStringLiteral("Nowa klasa")
                             : request.className;
    const QString tab =
        request.tab.isEmpty() || request.tab == QStringLiteral(" ") ? QStringLiteral("Inne") : request.tab;
    // Only the class name is checked here; it becomes the .acls file name and, on install, a
    // folder name.
    if (!isPlainFileName(name)) {
        outcome.error = QStringLiteral("\"%1\" nie może być nazwą klasy: nazwa staje się nazwą katalogu i "
                                       "pliku, nie może zawierać znaków / ani \\.")
                            .arg(name);
        return outcome;
    }
    const QFileInfo templateInfo(request.templateFile);
    const QFileInfo pictureInfo(request.picture);
    if (request.templateFile.isEmpty() || !templateInfo.isFile()) {
        outcome.error = QStringLiteral("Wskaż istniejący plik główny klasy.");
        return outcome;
    }
    if (request.picture.isEmpty() || !pictureInfo.isFile()) {
        outcome.error = QStringLiteral("Wskaż istniejący plik ikony klasy.");
        return outcome;
    }
    if (request.target.isEmpty() || !QFileInfo(request.target).isDir()) {
        outcome.error = QStringLiteral("Katalog docelowy %1 nie istnieje.").arg(request.target);
        return outcome;
    }
    const QDir target(request.target);

    // Gets the target folder and the template's absolute path. A false result stops here, before
    // the icon or the init file is touched.
    if (!addToProject(request.target, templateInfo.absoluteFilePath())) {
        outcome.error =
            QStringLiteral("Plik główny klasy nie został skopiowany do katalogu %1; plik inicjujący "
                           "klasę nie został utworzony.")
                .arg(request.target);
        return outcome;
    }
    const QString pictureTarget = target.filePath(pictureInfo.fileName());
    // An icon of the same name already in the target is kept, not overwritten.
    if (!QFileInfo::exists(pictureTarget) && !QFile::copy(pictureInfo.absoluteFilePath(), pictureTarget)) {
        outcome.error = QStringLiteral("Nie można skopiować pliku ikony %1 do katalogu %2; plik inicjujący "
                                       "klasę nie został utworzony.")
                            .arg(request.picture, request.target);
        return outcome;
    }

    // The init file holds bare file names in Win1250; installing resolves them against the init
    // file's folder.
    init.name = toWin1250(name);
    init.tab = toWin1250(tab);
    init.file = toWin1250(templateInfo.fileName());
    init.icon = toWin1250(pictureInfo.fileName());
    init.type = request.type;
    outcome.initFile = target.filePath(name + QStringLiteral(".acls"));
    QString error;
    // On a failed write, outcome.initFile still holds the intended path while ok stays false.
    if (!writeFileAtomically(outcome.initFile, writeClassInitFile(init), &error)) {
        outcome.error = error;
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

} // namespace wertan
