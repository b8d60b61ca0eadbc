#pragma once
// The class pages of the main window's tool area: one page per catalogue tab after the fixed
// pages, one 30x30 picture button per class; a click opens the class's template.
#include "classlib/class_catalogue.h"

#include <QObject>
#include <QString>
#include <functional>

class QIcon;
class QImage;
class QTabWidget;

namespace wertan {

class Prompts;

// A class button's picture, with its twin drawn at twice the size when there is one.
QIcon buttonIcon(const QString& picturePath, const QImage& picture);

class ClassPages : public QObject {
    Q_OBJECT
public:
    // fixedPages: the number of pages before the class pages ("HTML" and "PHP").
    // programFile: a relative program path (backslashes kept) as the file to read, the user's own
    // copy or the delivered one.
    ClassPages(QTabWidget* toolPages, int fixedPages, std::function<QString(const QString&)> programFile,
               Prompts& prompts, std::function<void(const QString& templatePath)> openTemplate,
               QObject* parent = nullptr);

    std::vector<ClassTab>& catalogue() { return catalogue_; }
    // A catalogue path as a file path: relative paths are program paths, a path with a drive
    // letter or a leading slash stands as it is; backslashes become slashes.
    QString resolve(const std::string& path) const;

    // Adds the pages; the last one becomes active.
    void build();
    // "&Odśwież": removes every page after the fixed ones and builds them again from memory.
    void refresh();

private:
    QTabWidget* toolPages_;
    int fixedPages_;
    std::function<QString(const QString&)> programFile_;
    Prompts& prompts_;
    std::function<void(const QString&)> openTemplate_;
    std::vector<ClassTab> catalogue_;
};

} // namespace wertan
