#pragma once
// The engine's side of a DBGp connection arrives as packets framed "length NUL xml NUL", where the
// length is the decimal byte count of the XML. The reader takes the bytes as they come, in pieces
// of any size, and hands out whole packets. A frame that breaks the rules (a length that is not a
// number, too long, or a packet not ended by NUL) stops the reader with a Polish reason: after it
// the stream cannot be trusted, so the connection is to be closed.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace wertan {

class DbgpPacketReader {
public:
    // The largest packet taken: big enough for a long string fetched whole, small enough that a
    // hostile peer cannot make the program hold gigabytes.
    static constexpr qsizetype kMaxPacketSize = 32 * 1024 * 1024;
    // The longest length field: nine digits already exceed kMaxPacketSize.
    static constexpr int kMaxLengthDigits = 9;

    // Appends received bytes; returns the packets completed by them (the XML, without framing),
    // those before a fault included. After a fault nothing more is read.
    QList<QByteArray> append(QByteArrayView bytes);

    bool failed() const { return !error_.isEmpty(); }
    QString error() const { return error_; }
    // Bytes held for an unfinished packet.
    qsizetype pendingSize() const { return length_.size() + body_.size(); }

private:
    void fail(const QString& error);

    enum class Stage { Length, Body, Terminator };
    Stage stage_ = Stage::Length;
    QByteArray length_;
    qsizetype expected_ = 0;
    QByteArray body_;
    QString error_;
};

} // namespace wertan
