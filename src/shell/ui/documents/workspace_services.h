#pragma once
// What the documents ask of subsystems set up after them. The workspace tells the rest of the
// program what happened by its signals; these are the questions it needs answered.
#include <QString>

#include <functional>

namespace wertan {

class CodeEditor;
class Document;

// Where remote documents go back: the remote files' part of the program.
class RemoteDocumentStore {
public:
    virtual ~RemoteDocumentStore() = default;
    // The folder where the active remote document is written before it is sent back.
    virtual QString workingFolder() = 0;
    // Sends the written copy of a remote document back to its server without waiting; `done` gets
    // true once the server holds it.
    virtual void storeBack(const QString& remotePath, std::function<void(bool stored)> done) = 0;
};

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
