/*
 * Saves the open documents as a JSON object through writeFileAtomically: a documents array of
 * path, line and column, the active index and, when known, livePreview. Reading it back is
 * forgiving: a missing, unreadable or malformed file gives an empty session, and bad fields fall
 * back to defaults.
 */
#include "recovery/last_session.h"

#include "text/file_bytes.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace wertan {

QString lastSessionFile(const QString& stateDirectory) {
    return QDir(stateDirectory).filePath(QStringLiteral("last-session.json"));
}

bool writeLastSession(const QString& file, const LastSession& session, QString* error) {
    QJsonArray documents;
    for (const LastSession::Entry& entry : session.documents)
        documents.append(QJsonObject{{QStringLiteral("path"), entry.path},
                                     {QStringLiteral("line"), entry.line},
                                     {QStringLiteral("column"), entry.column}});
    QJsonObject root{{QStringLiteral("documents"), documents}, {QStringLiteral("active"), session.active}};
    if (session.livePreview) root.insert(QStringLiteral("livePreview"), *session.livePreview);
    // Creates the file's folder and its parents before writing.
    QDir().mkpath(QFileInfo(file).absolutePath());
    return writeFileAtomically(file, QJsonDocument(root).toJson().toStdString(), error);
}

LastSession readLastSession(const QString& file) {
    std::string bytes;
    QString error;
    if (!readFileBytes(file, &bytes, &error)) return {};
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(bytes)).object();
    LastSession session;
    for (const QJsonValue& value : root.value(QStringLiteral("documents")).toArray()) {
        const QJsonObject o = value.toObject();
        const QString path = o.value(QStringLiteral("path")).toString();
        // Entries without a path are dropped. Missing lines and columns, and those below 1, become
        // 1.
        if (path.isEmpty()) continue;
        session.documents.append({path, std::max(1, o.value(QStringLiteral("line")).toInt(1)),
                                  std::max(1, o.value(QStringLiteral("column")).toInt(1))});
    }
    const int active = root.value(QStringLiteral("active")).toInt(-1);
    // active is checked against the entries kept. With three saved and one of them pathless, an
    // active of 2 becomes -1.
    session.active = active >= 0 && active < session.documents.size() ? active : -1;
    if (const QJsonValue live = root.value(QStringLiteral("livePreview")); live.isBool())
        session.livePreview = live.toBool();
    return session;
}

} // namespace wertan
