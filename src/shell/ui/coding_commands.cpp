// "Widok" > "Kodowanie znaków": converting the active document or every document between
// ISO-8859-2 and Windows-1250, and the conversion the save operation runs first.
#include "editor/ui/code_editor.h"
#include "platform/settings_store.h"
#include "settings/user_settings.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/documents/workspace_services.h"
#include "shell/ui/main_window.h"
#include "shell/ui/shell_commands.h"
#include "widgets/ui_helpers.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <vector>

namespace wertan {

namespace {

using Change = CodeEditor::ByteReplacement;

// Bytes of one UTF-16 unit in UTF-8: a surrogate pair takes four, two for each half.
long utf8Length(QChar c) {
    const char16_t u = c.unicode();
    if (c.isSurrogate()) return 2;
    return u < 0x80 ? 1 : (u < 0x800 ? 2 : 3);
}

// Runs of changed characters, as byte ranges of the old text with their new bytes. The conversion
// maps character to character, so the two texts line up character by character.
std::vector<Change> changedRuns(const QString& before, const QString& after) {
    std::vector<Change> runs;
    long position = 0;
    qsizetype i = 0;
    while (i < before.size()) {
        if (before[i] == after[i]) {
            position += utf8Length(before[i]);
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < before.size() && before[j] != after[j])
            ++j;
        const QByteArray oldBytes = QStringView(before).mid(i, j - i).toUtf8();
        runs.push_back({position, long(oldBytes.size()), QStringView(after).mid(i, j - i).toUtf8()});
        position += oldBytes.size();
        i = j;
    }
    return runs;
}

// The code-page conversions rewrite Windows-1250 bytes; a UTF-8 document holds its characters
// as they are and is left alone.
bool convertible(const DocumentPage* page) {
    return page && page->document()->format().encoding == TextEncoding::Windows1250;
}

void convertDocuments(DocumentWorkspace& workspace, CodePage target, bool all) {
    BusyCursor busy;
    const ByteTable& table = tableFor(target);
    if (!all) {
        if (convertible(workspace.activePage())) convertEditorText(workspace.activeEditor(), table);
        return;
    }
    for (int i = 0; i < workspace.count(); ++i)
        if (convertible(workspace.page(i))) convertEditorText(workspace.page(i)->editor(), table);
}

const QString kDocumentsKey = QStringLiteral("\\Software\\Wertan PHP\\Main\\Documents");
const QString kNewEncodingValue = QStringLiteral("NewDocumentEncoding");

// The menu shows how the active document is stored; the conversions are off for UTF-8 documents.
void refreshCodingMenu(MainWindow& main) {
    const DocumentPage* page = main.workspace().activePage();
    const bool utf8 = page && page->document()->format().encoding == TextEncoding::Utf8;
    main.action(cmd::CodingDocumentUtf8)->setChecked(page && utf8);
    main.action(cmd::CodingDocumentWin1250)->setChecked(page && !utf8);
    main.action(cmd::CodingWin1250)->setEnabled(!utf8);
    main.action(cmd::CodingIso88592)->setEnabled(!utf8);
    main.action(cmd::CodingNewUtf8)->setChecked(main.settings().newDocumentsInUtf8);
}

// Before a Windows-1250 document is saved, its text is converted as the options ask.
class SaveConversion : public QObject, public SaveParticipant {
public:
    SaveConversion(const CurrentSettings& settings, QObject* parent) : QObject(parent), settings_(settings) {}

    void prepareWindows1250Text(CodeEditor* editor) override {
        if (!editor) return;
        if (const auto target = saveConversionFor(settings_.values().saveConversion, editor->text())) {
            BusyCursor busy;
            convertEditorText(editor, tableFor(*target));
        }
    }

private:
    const CurrentSettings& settings_;
};

} // namespace

void convertEditorText(CodeEditor* editor, const ByteTable& table) {
    if (!editor) return;
    const QString before = editor->text();
    const QString after = convertText(before, table);
    if (after == before || after.size() != before.size()) return;
    const std::vector<Change> runs = changedRuns(before, after);
    const bool wasChanged = editor->isModified();
    // The text is replaced directly, not as an edit: nothing goes to the undo list, and the
    // changed state stays. Every converted letter keeps its length in UTF-8, so undo steps
    // recorded before still fit the text; should a length ever change, the editor drops them,
    // and the changed state is kept without them.
    if (editor->replaceWithoutUndo(runs)) return;
    DocumentPage* page = nullptr;
    for (QWidget* w = editor->parentWidget(); w && !page; w = w->parentWidget())
        page = qobject_cast<DocumentPage*>(w);
    if (wasChanged && page)
        page->document()->keepChangedWithoutUndo();
    else
        editor->setModified(false);
}

bool storedNewDocumentsInUtf8(const SettingsStore& store) {
    const auto stored = store.readText(kDocumentsKey, kNewEncodingValue);
    return !stored || stored->compare(QStringLiteral("Windows-1250"), Qt::CaseInsensitive) != 0;
}

void installCodingCommands(MainWindow& main) {
    DocumentWorkspace& workspace = main.workspace();
    const struct {
        CommandId id;
        CodePage target;
        bool all;
    } conversions[] = {{cmd::CodingWin1250, CodePage::Windows1250, false},
                       {cmd::CodingIso88592, CodePage::Iso88592, false},
                       {cmd::CodingAllWin1250, CodePage::Windows1250, true},
                       {cmd::CodingAllIso88592, CodePage::Iso88592, true}};
    for (const auto& c : conversions)
        main.commands().setHandler(
            c.id, [&workspace, target = c.target, all = c.all] { convertDocuments(workspace, target, all); });

    CurrentSettings& settings = main.currentSettings();
    SettingsStore& store = main.services().settingsStore;
    main.commands().setHandler(cmd::CodingDocumentUtf8, [&main, &workspace] {
        workspace.setActiveEncoding(TextEncoding::Utf8);
        refreshCodingMenu(main);
    });
    main.commands().setHandler(cmd::CodingDocumentWin1250, [&main, &workspace] {
        workspace.setActiveEncoding(TextEncoding::Windows1250);
        refreshCodingMenu(main);
    });
    main.commands().setHandler(cmd::CodingNewUtf8, [&main, &settings, &store] {
        settings.change([](UserSettings& s) { s.newDocumentsInUtf8 = !s.newDocumentsInUtf8; });
        store.writeText(kDocumentsKey, kNewEncodingValue,
                        settings.values().newDocumentsInUtf8 ? QStringLiteral("UTF-8")
                                                             : QStringLiteral("Windows-1250"));
        refreshCodingMenu(main);
    });
    if (QMenu* menu = main.menu(menus::ViewCoding))
        QObject::connect(menu, &QMenu::aboutToShow, menu, [&main] { refreshCodingMenu(main); });
    QObject::connect(&workspace, &DocumentWorkspace::userSwitchedTab, &main,
                     [&main] { refreshCodingMenu(main); });
    refreshCodingMenu(main);

    workspace.addSaveParticipant(new SaveConversion(settings, &main));
}

} // namespace wertan
