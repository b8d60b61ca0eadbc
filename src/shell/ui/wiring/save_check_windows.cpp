// The syntax check of saved PHP documents: every write of a PHP document to disk starts "php -l"
// in the background; its answer marks the error's line in that document's editor and goes to the
// status bar, and a clean answer clears both.
#include "editor/php_save_check.h"
#include "editor/ui/code_editor.h"
#include "platform/prompts.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring/program_windows.h"

#include <QFileInfo>
#include <algorithm>

namespace wertan {

namespace {
// The pages the built-in server runs as PHP.
bool isPhpFile(const QString& path) {
    static const QStringList extensions{QStringLiteral("php"), QStringLiteral("php3"), QStringLiteral("php4"),
                                        QStringLiteral("phtml"), QStringLiteral("inc")};
    return extensions.contains(QFileInfo(path).suffix().toLower());
}
} // namespace

void createSaveCheck(MainWindow& main) {
    DocumentWorkspace& workspace = main.workspace();
    auto* check = new PhpSaveCheck(QStringLiteral("php"), &main);
    check->setObjectName(QStringLiteral("PhpSaveCheck"));
    QObject::connect(&workspace, &DocumentWorkspace::documentWritten, check,
                     [check](DocumentPage*, const QString& path) {
                         if (isPhpFile(path)) check->check(path);
                     });
    QObject::connect(
        check, &PhpSaveCheck::checked, &main,
        [&main, &workspace](const QString& path, const PhpLintResult& result) {
            for (int i = 0; i < workspace.count(); ++i) {
                DocumentPage* page = workspace.page(i);
                if (page->document()->origin().path() != path || !page->editor()) continue;
                page->editor()->setErrorLine(result.clean ? -1 : std::max(result.line, 1) - 1);
                if (page != workspace.activePage()) continue;
                // A clean answer clears only a check's own text, not another note.
                if (!result.clean)
                    main.setStatusPanel(StatusPanel::Hint, phpLintStatus(result));
                else if (main.statusPanelText(StatusPanel::Hint)
                             .startsWith(phpLintStatus({false, 0, {}}).section(QLatin1Char(':'), 0, 0)))
                    main.setStatusPanel(StatusPanel::Hint, QString());
            }
        });
    QObject::connect(check, &PhpSaveCheck::phpUnavailable, &main,
                     [&main](const QString& note) { main.services().prompts.message(note); });
}

} // namespace wertan
