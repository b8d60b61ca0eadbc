/*
 * Splits the engine's byte stream into packets with a three-stage machine: Length collects digits
 * up to a NUL, Body copies exactly the announced byte count, and Terminator demands one more NUL
 * before handing the body out and returning to Length. The stage, the digits and the partial body
 * persist between calls, so a packet may span any number of append() calls.
 */
#include "debugger/dbgp_packet_reader.h"

#include <algorithm>
#include <utility>

namespace wertan {

void DbgpPacketReader::fail(const QString& error) {
    error_ = error;
    length_.clear();
    body_.clear();
}

QList<QByteArray> DbgpPacketReader::append(QByteArrayView bytes) {
    QList<QByteArray> packets;
    qsizetype at = 0;
    // After fail() the loop stops at once: the rest of this piece is ignored, but packets
    // completed earlier in it are still returned.
    while (at < bytes.size() && !failed()) {
        switch (stage_) {
        case Stage::Length: {
            const char c = bytes[at++];
            if (c == '\0') {
                if (length_.isEmpty()) {
                    fail(QStringLiteral("Silnik debugowania przysłał pakiet bez długości."));
                    break;
                }
                // At most nine digits ever reach length_, so toLongLong() cannot overflow.
                expected_ = length_.toLongLong();
                length_.clear();
                if (expected_ > kMaxPacketSize) {
                    fail(QStringLiteral(
                             "Silnik debugowania przysłał za duży pakiet (%1 bajtów, najwięcej %2).")
                             .arg(expected_)
                             .arg(kMaxPacketSize));
                    break;
                }
                // Memory grows with the bytes that come, not with the length a peer claims.
                body_.reserve(std::min<qsizetype>(expected_, 64 * 1024));
                stage_ = Stage::Body;
            } else if (c < '0' || c > '9') {
                fail(QStringLiteral("Silnik debugowania przysłał uszkodzony pakiet: długość zawiera znak "
                                    "0x%1 zamiast cyfry.")
                         .arg(uchar(c), 2, 16, QLatin1Char('0')));
            } else if (length_.size() >= kMaxLengthDigits) {
                fail(QStringLiteral("Silnik debugowania przysłał uszkodzony pakiet: długość ma więcej niż %1 "
                                    "cyfr.")
                         .arg(kMaxLengthDigits));
            } else {
                length_ += c;
            }
            break;
        }
        case Stage::Body: {
            // Takes whichever is smaller, what is missing or what the piece has left: with
            // expected_ 1000, 600 held and 1000 bytes left, 400 are taken and the rest is read by
            // the next stages.
            const qsizetype take = std::min(expected_ - body_.size(), bytes.size() - at);
            body_ += bytes.sliced(at, take);
            at += take;
            // A length of 0 also lands here with nothing taken, so an empty packet still needs its
            // closing NUL.
            if (body_.size() == expected_) stage_ = Stage::Terminator;
            break;
        }
        case Stage::Terminator:
            if (bytes[at++] != '\0') {
                fail(QStringLiteral("Silnik debugowania przysłał uszkodzony pakiet: po %1 bajtach danych "
                                    "brakuje znaku końca pakietu.")
                         .arg(expected_));
                break;
            }
            packets.append(std::exchange(body_, QByteArray()));
            stage_ = Stage::Length;
            break;
        }
    }
    return packets;
}

} // namespace wertan
