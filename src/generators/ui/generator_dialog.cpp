/*
 * Builds the shared dialog frame: an empty fields layout above the "Wstaw" and "Anuluj" buttons.
 * "Wstaw" passes the subclass's generatedLines on to the output, then closes the dialog.
 */
#include "generators/ui/generator_dialog.h"

#include "generators/ui/dialog_fields.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wertan {

GeneratorDialog::GeneratorDialog(GeneratorOutput output, const QString& objectName, const QString& title,
                                 bool stayOnTop, QWidget* parent)
    : QDialog(parent, stayOnTop ? Qt::Dialog | Qt::WindowStaysOnTopHint : Qt::Dialog),
      output_(std::move(output)) {
    setObjectName(objectName);
    setWindowTitle(title);
    // Non-modal, so the main window stays usable while the dialog is open.
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    fields_ = new QVBoxLayout;
    layout->addLayout(fields_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    insert_ = new QPushButton(QStringLiteral("Wstaw"), this);
    insert_->setObjectName(QStringLiteral("BtnInsert"));
    insert_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel_->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(insert_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(insert_, &QPushButton::clicked, this, &GeneratorDialog::insertAndClose);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void GeneratorDialog::addLabelRow(QFormLayout* form) {
    // Until a subclass calls this, label_ stays null and labelText returns an empty string.
    label_ = makeLineEdit(QStringLiteral("EditLabel"), {}, this);
    label_->setToolTip(QStringLiteral("Tekst etykiety <label> pola, pisanej w HTML5; pusty: nazwa pola."));
    form->addRow(QStringLiteral("Etykieta:"), label_);
}

std::string GeneratorDialog::labelText() const {
    return label_ ? editText(label_) : std::string();
}

void GeneratorDialog::showDialog() {
    // Checked again on every showing, so a change of the HTML5 option between showings takes
    // effect.
    if (label_) label_->setEnabled(output_.style().html5);
    show();
    raise();
    activateWindow();
}

void GeneratorDialog::insertAndClose() {
    // The style is read at the click, and the lines are handed over before accept hides the
    // dialog.
    output_.lines(generatedLines(output_.style()));
    accept();
}

} // namespace wertan
