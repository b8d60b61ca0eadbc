// The HTML generators' windows, made once at start-up, and the HTML tab's commands that show them.
#include "generators/head_generators.h"
#include "generators/ui/document_type_dialog.h"
#include "generators/ui/font_window.h"
#include "generators/ui/form_element_dialogs.h"
#include "generators/ui/meta_dialog.h"
#include "generators/ui/table_generator_dialog.h"
#include "platform/prompts.h"
#include "projects/ui/project_windows.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring/program_windows.h"

#include <QToolButton>
#include <memory>
#include <optional>

namespace wertan {

// Each generator window is made once, parented to the main window, and each HTML command only
// shows it. All of them write through one GeneratorOutput, whose callbacks read the
// lower-case-tags and HTML5 settings each time they are called, so a change of settings reaches
// windows that are already made.
void createGeneratorsWindows(MainWindow& main) {
    DocumentWorkspace& workspace = main.workspace();
    const CurrentSettings& settings = main.currentSettings();
    Prompts& prompts = main.services().prompts;
    // The workspace and the settings are captured by reference; they stay valid as long as the
    // main window that owns them.
    const GeneratorOutput output{[&workspace](const std::string& line) { workspace.insertLine(line); },
                                 [&workspace](const std::string& text) { workspace.insertText(text); },
                                 [&settings] { return settings.values().lowerCaseTags; },
                                 [&settings] { return settings.values().html5; }};

    // The table's attachment paths: the open project's directories as they are when it is shown.
    auto* table = new TableGeneratorDialog(
        output, prompts,
        [&main] {
            // The projects part is read each time the dialog asks, not when the dialog is made, so
            // a missing projects part gives an empty list of paths.
            const ProjectWindows* projects = main.parts().projects;
            return projects ? projects->project().directories() : QStringList{};
        },
        &main);
    main.commands().setHandler(cmd::HtmlTable, [table] { table->showDialog(); });

    // The array lives only for this call; each handler keeps its own copy of its dialog's pointer.
    const std::pair<CommandId, GeneratorDialog*> formDialogs[] = {
        {cmd::HtmlFormStart, new FormStartDialog(output, &main)},
        {cmd::HtmlTextField, new TextFieldDialog(output, &main)},
        {cmd::HtmlTextArea, new TextAreaDialog(output, &main)},
        {cmd::HtmlButton, new ButtonDialog(output, &main)},
        {cmd::HtmlSelectionList, new SelectionListDialog(output, &main)},
        {cmd::HtmlCheckBoxes, new CheckBoxGroupDialog(output, &main)},
        {cmd::HtmlRadioButtons, new RadioGroupDialog(output, &main)},
    };
    // The init-capture copies the pointer out of the structured binding into the handler.
    for (const auto& [name, dialog] : formDialogs)
        main.commands().setHandler(name, [dialog = dialog] { dialog->showDialog(); });
    // The form's end has no window: the handler writes the closing lines at once, in the style the
    // output reports at that moment.
    main.commands().setHandler(cmd::HtmlFormEnd, [output] { output.lines(formEndLines(output.style())); });

    auto* documentType = new DocumentTypeDialog(output, &main);
    main.commands().setHandler(cmd::HtmlVersion, [documentType] { documentType->showDialog(); });
    auto* meta = new MetaDialog(output, &main);
    main.commands().setHandler(cmd::HtmlMeta, [meta] { meta->showDialog(); });

    auto* font = new FontWindow(output, prompts, &main);
    // The window is placed below the toolbar button whose object name is the command's name.
    main.commands().setHandler(cmd::HtmlFont, [font, &main] {
        font->showBelow(main.findChild<QToolButton*>(cmd::HtmlFont.name()));
    });

    // The colour chooser starts from the colour chosen last.
    auto lastColour = std::make_shared<std::uint32_t>(0);
    // The shared pointer keeps the last colour alive after this function returns, and every call
    // of the handler shares it.
    main.commands().setHandler(cmd::HtmlColour, [output, &prompts, lastColour] {
        // When the chooser gives no colour, both the last colour and the document stay as they
        // were.
        if (const std::optional<std::uint32_t> colour = prompts.chooseColor(*lastColour)) {
            *lastColour = *colour & 0xFFFFFF;
            output.text(colourText(*lastColour));
        }
    });
}

} // namespace wertan
