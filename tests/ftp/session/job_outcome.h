#pragma once
// Waiting for a remote session's job in a test without blocking anything else, and the bits of
// a finished job a test looks at.
#include "ftp/remote_session.h"

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <random>
#include <string>
#include <vector>

namespace wertan::test {

inline std::string str(const QString& s) {
    return s.toStdString();
}

inline QByteArray randomBytes(qsizetype size, unsigned seed) {
    std::mt19937 generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(generator() & 0xFF);
    return bytes;
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<brak pliku>");
}

// The job is gone after its end, so what the test needs of it is copied out here.
struct Outcome {
    bool finished = false;
    bool ok = false;
    QString error;
    std::string directory;
    ftp::RemoteListing listing;
    bool storedDirectly = false;
    qint64 lastProgress = 0;
};

inline Outcome await(ftp::RemoteJob* job, int timeoutMs = 60000) {
    Outcome outcome;
    QEventLoop loop;
    QObject::connect(job, &ftp::RemoteJob::progress, [&](qint64 bytes) { outcome.lastProgress = bytes; });
    QObject::connect(job, &ftp::RemoteJob::done, [&] {
        outcome.finished = true;
        outcome.ok = job->succeeded();
        outcome.error = job->error();
        outcome.directory = job->directory;
        outcome.listing = job->listing;
        outcome.storedDirectly = job->storedDirectly;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return outcome;
}

inline void pause(int ms) {
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

inline std::vector<std::string> names(const ftp::RemoteListing& listing) {
    std::vector<std::string> result;
    for (const ftp::RemoteItem& item : listing.items)
        result.push_back(item.name);
    return result;
}

} // namespace wertan::test
