#pragma once
// Typed handles of the program's parts that other parts use, collected as the parts are made at
// start-up and passed to the parts made after them. Nothing finds a part by looking for it.

namespace wertan {

class BrowserWiring;
class CodeStyleWiring;
class DebuggerWiring;
class FindInFilesWiring;
class IndexWiring;
class ProjectWindows;
class ServerControl;
class VcsWiring;

struct ProgramParts {
    // The project windows and the open project.
    ProjectWindows* projects = nullptr;
    // The browser page, the preview and the help display.
    BrowserWiring* browser = nullptr;
    // The local servers; the preview waits for a start of the built-in server under way.
    ServerControl* servers = nullptr;
    // The index of the project's code, with completion and go to definition in the editors.
    IndexWiring* index = nullptr;
    // Find and replace in files, with its results panel.
    FindInFilesWiring* findInFiles = nullptr;
    // Git's change marks of the open documents, and the PHP coding standard's checks.
    VcsWiring* vcs = nullptr;
    CodeStyleWiring* codeStyle = nullptr;
    // The step debugger with its breakpoints and panels.
    DebuggerWiring* debugger = nullptr;
};

} // namespace wertan
