/*
 * A tool window that inserts a directory into a document. Each showing refills an editable combo
 * from the project's directory list. "&Wstaw" or Enter passes the combo's current text, whether a
 * listed entry or anything typed, to the insertText callback and closes the window.
 */
#include "projects/ui/insert_dir_window.h"

#include "projects/project.h"
#include "projects/ui/dialog_parts.h"
#include "widgets/ui_helpers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace wertan {

InsertDirWindow::InsertDirWindow(const Project& project, std::function<void(const QString&)> insertText,
                                 QWidget* parent)
    : QWidget(parent, Qt::Tool), project_(project), insertText_(std::move(insertText)) {
    setObjectName(QStringLiteral("FormInsertDir"));
    setWindowTitle(QStringLiteral("Wstaw katalog"));
    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("ComboDirs"));
    list_->setAccessibleName(QStringLiteral("Katalog"));
    list_->setEditable(true);
    // Typed text is used as it is and is not added to the list.
    list_->setInsertPolicy(QComboBox::NoInsert);
    list_->setMinimumWidth(180);
    insert_ = hintedButton(QStringLiteral("&Wstaw"), "BtnInsert",
                           QStringLiteral("Wstawia katalog do dokumentu"), this);
    insert_->setDefault(true);
    auto* row = new QHBoxLayout(this);
    row->addWidget(list_, 1);
    row->addWidget(insert_);
    connect(insert_, &QPushButton::clicked, this, &InsertDirWindow::insert);
    connect(list_->lineEdit(), &QLineEdit::returnPressed, this, &InsertDirWindow::insert);
}

void InsertDirWindow::showWindow() {
    list_->clear();
    list_->addItems(project_.directories());
    list_->setCurrentIndex(project_.directories().isEmpty() ? -1 : 0);
    // value(0) gives the first entry, or an empty text when the list is empty. This fills the edit
    // field as well as the selection.
    list_->setEditText(project_.directories().value(0));
    show();
    raise();
    activateWindow();
    list_->setFocus();
}

void InsertDirWindow::insert() {
    const QString text = list_->currentText();
    // With no callback the text is dropped, but the window still closes.
    if (insertText_) insertText_(text);
    close();
}

} // namespace wertan
