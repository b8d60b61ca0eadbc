/*
 * Builds the document type dialog: a list of declarations, a language box and OK/Cancel. The list
 * is filled for HTML 4 at construction and refilled by showDialog whenever the output's HTML5
 * setting differs from html5_. The language row is shown only in HTML5 and enabled only while the
 * first entry is chosen. OK writes the chosen declaration and, for "<!DOCTYPE html>", also the
 * html start tag built from the chosen language.
 */
#include "generators/ui/document_type_dialog.h"

#include "generators/head_generators.h"
#include "generators/ui/dialog_fields.h"
#include "text/win1250.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wertan {

DocumentTypeDialog::DocumentTypeDialog(GeneratorOutput output, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), output_(std::move(output)) {
    setObjectName(QStringLiteral("FormHTML_DocVer"));
    setWindowTitle(QStringLiteral("Określ wersje HTML'a:"));

    versions_ = new QComboBox(this);
    versions_->setObjectName(QStringLiteral("ComboBoxHTMLVer"));
    fillVersions(false);

    QStringList languages;
    for (const char* language : kMetaLanguages)
        languages << fromWin1250(language);
    language_ = makeComboBox(QStringLiteral("ComboBoxLanguage"), languages, true, this);
    // Index 1 is the first real language; entry 0 of kMetaLanguages gives no lang attribute.
    language_->setCurrentIndex(1); // Polski
    language_->setToolTip(QStringLiteral("Język strony, zapisany w atrybucie lang elementu <html>."));
    languageLabel_ = new QLabel(QStringLiteral("Język strony:"), this);
    languageLabel_->setBuddy(language_);
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(languageLabel_);
    languageRow->addWidget(language_, 1);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("BtnOK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel_->setObjectName(QStringLiteral("BtnCancel"));
    cancel_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Wybierz wersje HTML'a z listy:"), this));
    layout->addWidget(versions_);
    layout->addLayout(languageRow);
    layout->addLayout(buttons);
    // Hidden until showDialog finds that HTML5 is written.
    languageLabel_->setVisible(false);
    language_->setVisible(false);

    // The language belongs to "<!DOCTYPE html>" alone: the declarations of old are written bare.
    connect(versions_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Enabled only for index 0 in HTML5. The index -1 seen while the list is cleared disables
        // the box.
        language_->setEnabled(html5_ && index == 0);
        languageLabel_->setEnabled(html5_ && index == 0);
    });
    connect(ok_, &QPushButton::clicked, this, &DocumentTypeDialog::insertAndClose);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void DocumentTypeDialog::fillVersions(bool html5) {
    // Set before the list changes, because clear and the first addItem fire currentIndexChanged,
    // and the handler must already see the new setting.
    html5_ = html5;
    versions_->clear();
    for (const std::string& type : documentTypeChoices(html5))
        versions_->addItem(fromWin1250(type));
    versions_->setCurrentIndex(0);
}

void DocumentTypeDialog::showDialog() {
    const bool html5 = output_.style().html5;
    if (html5 != html5_) fillVersions(html5);
    languageLabel_->setVisible(html5);
    language_->setVisible(html5);
    adjustSize();
    QDialog::open();
}

void DocumentTypeDialog::insertAndClose() {
    const int index = versions_->currentIndex();
    // Rebuilt from the same function that filled the box, so an index maps to the same text.
    const std::vector<std::string> choices = documentTypeChoices(html5_);
    // With no selection (-1) nothing is inserted, but the dialog still closes.
    if (index >= 0 && index < int(choices.size())) {
        output_.text(choices[std::size_t(index)]);
        // The start tag goes in as its own line after the declaration.
        if (html5_ && index == 0) output_.lines({htmlStartTag(comboText(language_))});
    }
    accept();
}

} // namespace wertan
