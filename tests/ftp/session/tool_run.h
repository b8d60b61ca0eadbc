#pragma once
// One run of wertan-ftp with given arguments and environment, and what it gave back.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace wertan::test {

struct ToolRun {
    int exitCode = -1; // -1: it crashed or did not end in time
    QString out;
    QString err;
};

inline ToolRun runWertanFtp(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(WERTAN_TOOLS_DIR "/wertan-ftp"), arguments);
    ToolRun result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace wertan::test
