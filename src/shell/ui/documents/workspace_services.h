#pragma once
// What the documents ask of subsystems set up after them. The workspace tells the rest of the
// program what happened by its signals; these are the questions it needs answered.
#include <QString>

namespace wertan {

class CodeEditor;
class Document;

// Takes part in saving a document to its own local file. Several may be registered.
class SaveParticipant {
public:
    virtual ~SaveParticipant() = default;
    // Called before a Windows-1250 document is written: may convert its text, as the options ask.
    virtual void prepareWindows1250Text(CodeEditor* editor) { (void)editor; }
    // False keeps the file as it is (it changed on disk and the user chose not to overwrite it).
    virtual bool mayOverwrite(Document* document) {
        (void)document;
        return true;
    }
};

} // namespace wertan
