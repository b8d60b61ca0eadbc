// Feeds arbitrary engine bytes through the DBGp packet reader (in pieces whose size comes from the
// input) and reads every packet it hands out as a DBGp message, checking what must always hold.
#include "debugger/dbgp_messages.h"
#include "debugger/dbgp_packet_reader.h"

#include <cstddef>
#include <cstdint>

using namespace wertan;

namespace {

void check(const DbgpProperty& p, int depth) {
    if (depth > 64 || p.numChildren < 0 || p.page < 0 || p.pageSize < 0 || p.pageCount() < 0)
        __builtin_trap();
    for (const DbgpProperty& child : p.children)
        check(child, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const qsizetype piece = qsizetype(data[0]) + 1;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    DbgpPacketReader reader;
    QList<QByteArray> packets;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        packets += reader.append(bytes.sliced(at, std::min(piece, bytes.size() - at)));
    if (reader.failed() && reader.error().isEmpty()) __builtin_trap();
    if (reader.pendingSize() > DbgpPacketReader::kMaxPacketSize + DbgpPacketReader::kMaxLengthDigits)
        __builtin_trap();
    for (const QByteArray& packet : packets) {
        if (packet.size() > DbgpPacketReader::kMaxPacketSize) __builtin_trap();
        const DbgpMessage m = parseDbgpMessage(packet);
        if ((m.kind == DbgpMessage::Kind::Invalid) != !m.error.isEmpty()) __builtin_trap();
        for (const DbgpProperty& p : m.response.properties)
            check(p, 1);
        if (m.response.error && m.response.error->text.isEmpty()) __builtin_trap();
    }
    return 0;
}
