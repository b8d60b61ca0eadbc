#pragma once
// The panels of the main window's status bar, from left to right.
namespace wertan {

enum class StatusPanel {
    Line,       // "Lin 12"
    Column,     // "Kol 4"
    Changed,    // "Zmieniony" while the active document holds unsaved changes
    InsertMode, // "Wst." or "Nadp."
    CapsLock,   // "CAP"
    NumLock,    // "NUM"
    Hint,       // notes and the hints of the command under the mouse
};

} // namespace wertan
