/*
 * Picks a dialog's start folder by testing three candidates in order and returning the first
 * existing directory, made absolute.
 */
#include "shell/dialog_folder.h"

#include <QFileInfo>

namespace wertan {

QString dialogStartFolder(const QString& documentPath, const QString& projectDir,
                          const QString& documentRoot) {
    const QFileInfo document(documentPath);
    // A relative document path is skipped, so only a file on disk offers its folder.
    const QString candidates[] = {
        !documentPath.isEmpty() && document.isAbsolute() ? document.absolutePath() : QString(),
        projectDir.trimmed(),
        documentRoot.trimmed(),
    };
    for (const QString& folder : candidates)
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return QFileInfo(folder).absoluteFilePath();
    return {};
}

} // namespace wertan
