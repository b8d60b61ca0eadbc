// The code templates of the "&Wstaw" menu: each item hands its lines one by one to InsertLine.
#include "shell/snippets.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/ui/shell_commands.h"
#include "text/win1250.h"

#include <QAction>
#include <QMenu>

namespace wertan {

namespace {

// The lines come from snippetInsertLines with the user's lower-case-tags and HTML5 settings, and
// go into the workspace one at a time, in order.
void insertSnippet(MainWindow& main, SnippetId id) {
    for (const std::string& line :
         snippetInsertLines(id, main.settings().lowerCaseTags, main.settings().html5))
        main.workspace().insertLine(line);
}

// An empty hint leaves the action's tooltip and status tip as they were. Hints are Windows-1250
// text converted to QString.
void setHint(QAction* action, const std::string& hint) {
    if (hint.empty()) return;
    action->setToolTip(fromWin1250(hint));
    action->setStatusTip(fromWin1250(hint));
}

// A null menu is skipped. Separator entries become menu separators, and every other entry becomes
// an item captioned from its snippet. Only snippets with hasAction get a handler; the rest appear
// but do nothing.
void fillSubMenu(MainWindow& main, QMenu* menu, const SnippetMenu& model) {
    if (!menu) return;
    for (const SnippetMenuEntry& entry : model.entries) {
        if (entry.separator) {
            menu->addSeparator();
            continue;
        }
        const Snippet& snippet = getSnippet(entry.id);
        QAction* item = menu->addAction(fromWin1250(snippet.caption));
        setHint(item, snippet.hint);
        if (snippet.hasAction)
            QObject::connect(item, &QAction::triggered, &main,
                             [&main, id = entry.id] { insertSnippet(main, id); });
    }
}

} // namespace

void installSnippetCommands(MainWindow& main) {
    fillSubMenu(main, main.menu(menus::InsertIf), conditionalSnippetMenu());
    fillSubMenu(main, main.menu(menus::InsertSwitch), switchSnippetMenu());
    fillSubMenu(main, main.menu(menus::InsertLoops), loopSnippetMenu());
    // These commands are existing actions of the main window. Each gets its snippet's hint and a
    // handler that inserts that snippet.
    const std::pair<CommandId, SnippetId> commands[] = {
        {cmd::InsertFunction, SnippetId::Function},     {cmd::InsertClassVar, SnippetId::ClassVariable},
        {cmd::InsertPhpInfo, SnippetId::PhpInfo},       {cmd::InsertJavaScript, SnippetId::JavaScriptTags},
        {cmd::InsertNoScript, SnippetId::NoScriptTags},
    };
    for (const auto& [command, id] : commands) {
        setHint(main.action(command), getSnippet(id).hint);
        // id = id copies the structured binding, since a lambda cannot capture a structured
        // binding directly before C++20.
        main.commands().setHandler(command, [&main, id = id] { insertSnippet(main, id); });
    }
}

} // namespace wertan
