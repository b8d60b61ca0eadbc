#pragma once
// "Utwórz sekcje <META>": the META lines of a document head.
#include "generators/generator_output.h"
#include "generators/head_generators.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace wertan {

class MetaDialog : public QDialog {
    Q_OBJECT
public:
    MetaDialog(GeneratorOutput output, QWidget* parent);

    // Shows the dialog. When the HTML5 option changed since the last showing, the charset list is
    // the new one's with its first entry chosen ("utf-8" in HTML5); in HTML5 the language list is
    // disabled (the language is the lang attribute the document type dialog writes).
    void showDialog();
    MetaOptions options() const;
    // "Utwórz sekcje <META>": the lines go to the document, then the dialog closes.
    void createSection();

    QComboBox* charsetBox() const { return charset_; }
    QComboBox* languageBox() const { return language_; }
    QLineEdit* authorEdit() const { return author_; }
    QLineEdit* emailEdit() const { return email_; }
    QDateEdit* dateEdit() const { return date_; }
    QSpinBox* refreshBox() const { return refresh_; }
    QLineEdit* refreshPageEdit() const { return refreshPage_; }
    QPlainTextEdit* descriptionEdit() const { return description_; }
    QPushButton* clearDescriptionButton() const { return clearDescription_; }
    QCheckBox* generatorInfoBox() const { return generatorInfo_; }
    QPushButton* createButton() const { return create_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void fitToStyle(bool html5);

    GeneratorOutput output_;
    bool html5_ = false; // the option the charset list was made for
    QComboBox* charset_;
    QComboBox* language_;
    QLineEdit* author_;
    QLineEdit* email_;
    QDateEdit* date_;
    QSpinBox* refresh_;
    QLineEdit* refreshPage_;
    QPlainTextEdit* description_;
    QPushButton* clearDescription_;
    QCheckBox* generatorInfo_;
    QPushButton* create_;
    QPushButton* cancel_;
};

} // namespace wertan
