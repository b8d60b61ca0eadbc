/*
 * Lets gtest print QString as quoted UTF-8 and QByteArray quoted and percent-encoded, so control
 * and high bytes show as %XX.
 */
#pragma once
// Readable gtest output for Qt strings.
#include <QByteArray>
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << QString::fromLatin1(bytes.toPercentEncoding(" <>?!$;:=*/\\'\"{}()[],.-_")).toStdString()
        << '"';
}
