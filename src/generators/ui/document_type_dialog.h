#pragma once
// "Określ wersje HTML'a:": a document type declaration put at the caret as it stands. With HTML5
// written the list starts with "<!DOCTYPE html>", which is followed by the root element's start tag
// with the language chosen in "Język strony:" (`<html lang="pl">`).
#include "generators/generator_output.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace wertan {

class DocumentTypeDialog : public QDialog {
    Q_OBJECT
public:
    DocumentTypeDialog(GeneratorOutput output, QWidget* parent);

    // Shows the dialog modally without blocking the caller. When the HTML5 option changed since
    // the last showing, the list is the new one's with its first entry chosen.
    void showDialog();
    // "OK": the chosen declaration goes to the caret, then the dialog closes.
    void insertAndClose();

    QComboBox* versionBox() const { return versions_; }
    // "Język strony:", shown while HTML5 is written and enabled while "<!DOCTYPE html>" is chosen.
    QComboBox* languageBox() const { return language_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void fillVersions(bool html5);

    GeneratorOutput output_;
    bool html5_ = false; // the option the list was made for
    QComboBox* versions_;
    QLabel* languageLabel_;
    QComboBox* language_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace wertan
