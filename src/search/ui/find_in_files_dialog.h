#pragma once
// "Znajdź w plikach": what to find and what to replace it with, whole words, letter case, a regular
// expression, the file mask, and where: the folder the program works in (the open project's, else
// the document root, else the active document's) or a folder the user chooses. The dialog is not
// modal: it stays open beside the editor while the results come in.
#include "search/text_matcher.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace wertan::search {

class FindInFilesDialog : public QDialog {
    Q_OBJECT
public:
    // `chooseFolder` asks the user for a folder, starting at the one given; empty when he gives up.
    explicit FindInFilesDialog(std::function<QString(const QString&)> chooseFolder,
                               QWidget* parent = nullptr);

    // The folder the program works in; empty when there is none (the choice is then disabled).
    void setWorkFolder(const QString& folder);
    // The text to find when the dialog opens (the editor's selection).
    void setFindText(const QString& text);

    MatchOptions matchOptions() const;
    QString mask() const;
    // The folder to search: the work folder or the chosen one.
    QString folder() const;

    QLineEdit* findField() const { return find_; }
    QLineEdit* replaceField() const { return replace_; }
    QCheckBox* wholeWordsBox() const { return wholeWords_; }
    QCheckBox* matchCaseBox() const { return matchCase_; }
    QCheckBox* regexBox() const { return regex_; }
    QLineEdit* maskField() const { return mask_; }
    QRadioButton* workFolderButton() const { return inWorkFolder_; }
    QRadioButton* chosenFolderButton() const { return inChosenFolder_; }
    QLineEdit* folderField() const { return folder_; }
    QPushButton* findButton() const { return findButton_; }
    QPushButton* replaceButton() const { return replaceButton_; }
    // Tells why a search could not start (empty hides the line).
    void setNote(const QString& note);

signals:
    void findRequested();
    // A search whose matches the results panel offers for replacement.
    void replaceRequested();

private:
    void browse();

    std::function<QString(const QString&)> chooseFolder_;
    QString workFolder_;
    QLineEdit* find_ = nullptr;
    QLineEdit* replace_ = nullptr;
    QCheckBox* wholeWords_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* regex_ = nullptr;
    QLineEdit* mask_ = nullptr;
    QRadioButton* inWorkFolder_ = nullptr;
    QRadioButton* inChosenFolder_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QPushButton* replaceButton_ = nullptr;
    QLabel* note_ = nullptr;
};

} // namespace wertan::search
