/*
 * Starts programs, opens documents or addresses, and runs programs in the background, all through
 * Qt's process and desktop services.
 */
#pragma once
#include "platform/launcher.h"

namespace wertan {

class QtLauncher : public Launcher {
public:
    bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                      QString* error) override;
    bool openDocument(const QString& pathOrUrl, QString* error) override;
    ProgramRun* runProgram(const QString& program, const QStringList& arguments, QObject* parent) override;
};

} // namespace wertan
