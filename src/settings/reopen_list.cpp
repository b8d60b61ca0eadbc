/*
 * Keeps the recent-documents list as a file of fixed-size records: a counted path slot, followed
 * by 8 little-endian bytes holding a double that counts days from 30 December 1899, with the time
 * of day as the fraction. addRecentDocument reads the records, puts the new entry in front and
 * compacts the list. Compacting drops empty slots and later duplicates and caps the count, and the
 * result is rewritten atomically. refreshRecentDocuments compacts in the same way but writes only
 * when the bytes change. The split and format helpers turn the day count into the menu's date and
 * the grid's time stamp, returning an empty string when it is out of range.
 */
#include "settings/reopen_list.h"

#include "text/counted_text.h"
#include "text/file_bytes.h"
#include "text/win1250.h"

#include <QFileInfo>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace wertan {

namespace {

// The time follows the 256-byte path slot.
constexpr std::size_t kTimeOffset = 256;
constexpr qint64 kMsecsPerDay = 86400000;
// Day zero: a value of 1.5 means 31 December 1899, 12:00.
const QDate kDayZero(1899, 12, 30);

// The bytes are written least significant first, so the file layout does not depend on the host's
// byte order.
void appendDouble(std::string& out, double value) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>(bits & 0xFF));
        bits >>= 8;
    }
}

// Reads byte 7 down to byte 0, so byte 0 ends up lowest, which reverses appendDouble. It needs at
// least 8 bytes.
double readDouble(std::string_view bytes) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(bytes[std::size_t(i)]);
    return std::bit_cast<double>(bits);
}

struct DayAndTime {
    QDate date;
    int msecs = 0;
};

// Days before 30 December 1899 are negative; the fraction is the time of day in either case.
bool splitDays(double days, DayAndTime* out) {
    // Years 100 to 9999, the range the stored dates may name.
    if (!std::isfinite(days) || days < -657434.0 || days >= 2958466.0) return false;
    // The value is truncated toward zero and the absolute fraction is taken. So -1.25 gives day -1
    // and 0.25 of a day, which is 29 December 1899 at 06:00.
    const double whole = std::trunc(days);
    qint64 msecs = std::llround(std::fabs(days - whole) * double(kMsecsPerDay));
    qint64 day = qint64(whole);
    // For example, 0.9999999999 rounds to 86400000 ms, so the result becomes 00:00 on the next day
    // instead of an invalid time.
    if (msecs >= kMsecsPerDay) { // rounding reached midnight
        msecs -= kMsecsPerDay;
        ++day;
    }
    out->date = kDayZero.addDays(day);
    out->msecs = int(msecs);
    // A date that QDate cannot represent makes the split fail, and the callers then return an
    // empty result.
    return out->date.isValid();
}

// QString::toStdString gives UTF-8. The formatted dates are digits, dots, colons and spaces, so
// each character takes one byte.
std::string latin(const QString& text) {
    return text.toStdString();
}

} // namespace

// A record is the path slot followed by the 8 time bytes.
std::string encodeRecentRecord(const RecentDocument& document) {
    std::string out;
    out.reserve(kRecentRecordSize);
    appendCountedText(out, document.path, kRecentPathCapacity);
    appendDouble(out, document.savedAt);
    return out;
}

std::vector<RecentDocument> decodeRecentRecords(std::string_view bytes, int limit) {
    std::vector<RecentDocument> documents;
    // Only whole records are read, so a partial record at the end is ignored. Reading stops once
    // limit entries have been collected.
    for (std::size_t at = 0; at + kRecentRecordSize <= bytes.size() && int(documents.size()) < limit;
         at += kRecentRecordSize) {
        const std::string_view record = bytes.substr(at, kRecentRecordSize);
        documents.push_back({readCountedText(record.substr(0, kTimeOffset), kRecentPathCapacity),
                             readDouble(record.substr(kTimeOffset, 8))});
    }
    return documents;
}

std::string encodeRecentRecords(const std::vector<RecentDocument>& documents) {
    std::string out;
    for (const RecentDocument& d : documents)
        if (!d.isEmptySlot()) out += encodeRecentRecord(d);
    return out;
}

std::vector<RecentDocument> compactRecentDocuments(const std::vector<RecentDocument>& documents) {
    std::vector<RecentDocument> out;
    std::unordered_set<std::string> seen;
    for (const RecentDocument& d : documents) {
        // The first occurrence of a path wins. Because new entries are put in front, the newest
        // copy of a repeated path is the one kept.
        if (int(out.size()) == kRecentMaxRecords) break;
        if (d.isEmptySlot() || !seen.insert(d.path).second) continue;
        out.push_back(d);
    }
    return out;
}

double dateTimeToDays(const QDateTime& dateTime) {
    // For dates before day zero the fraction is subtracted, matching splitDays: 29 December 1899
    // at 06:00 gives -1 - 0.25 = -1.25.
    const double day = double(kDayZero.daysTo(dateTime.date()));
    const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / double(kMsecsPerDay);
    return day >= 0 ? day + fraction : day - fraction;
}

double currentRecentTime() {
    return dateTimeToDays(QDateTime::currentDateTime());
}

QDateTime daysToDateTime(double days) {
    DayAndTime parts;
    // A count that is out of range or not finite gives a null QDateTime.
    if (!splitDays(days, &parts)) return {};
    return QDateTime(parts.date, QTime::fromMSecsSinceStartOfDay(parts.msecs));
}

std::string formatRecentMenuDate(double days) {
    DayAndTime parts;
    if (!splitDays(days, &parts)) return {};
    const QDate& d = parts.date;
    // The day and month are not padded and the year has four digits, so 0 gives "30.12.1899".
    return latin(
        QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year(), 4, 10, QLatin1Char('0')));
}

std::string formatRecentGridTime(double days) {
    DayAndTime parts;
    if (!splitDays(days, &parts)) return {};
    const QDate& d = parts.date;
    const QTime t = QTime::fromMSecsSinceStartOfDay(parts.msecs);
    const QLatin1Char zero('0');
    // This gives "hh:mm:ss d.mm.yyyy", with the day unpadded. For example, 0.5 gives "12:00:00
    // 30.12.1899".
    return latin(QStringLiteral("%1:%2:%3 %4.%5.%6")
                     .arg(t.hour(), 2, 10, zero)
                     .arg(t.minute(), 2, 10, zero)
                     .arg(t.second(), 2, 10, zero)
                     .arg(d.day())
                     .arg(d.month(), 2, 10, zero)
                     .arg(d.year(), 4, 10, zero));
}

std::vector<RecentMenuItem> recentMenuItems(const std::vector<RecentDocument>& documents) {
    std::vector<RecentMenuItem> items;
    for (const RecentDocument& d : documents) {
        // At most kRecentMenuItems entries are produced; empty slots are skipped and do not count
        // toward the limit.
        if (int(items.size()) == kRecentMenuItems) break;
        if (d.isEmptySlot()) continue;
        // The path fills the first and third members; the middle one is the path, a "|" and then
        // the reopen hint with the menu date.
        items.push_back(
            {d.path,
             d.path + "|Otwiera ponownie plik: " + d.path + " [" + formatRecentMenuDate(d.savedAt) + "]",
             d.path});
    }
    return items;
}

std::vector<std::string> recentGridHeadings() {
    return {"Lp.", "Plik", "Ostatnio modyfikowany"};
}

std::vector<RecentGridRow> recentGridRows(const std::vector<RecentDocument>& documents) {
    std::vector<RecentGridRow> rows;
    for (const RecentDocument& d : documents)
        if (!d.isEmptySlot())
            rows.push_back({std::to_string(rows.size() + 1), d.path, formatRecentGridTime(d.savedAt)});
    // An empty list still gives one blank row.
    if (rows.empty()) rows.push_back({});
    return rows;
}

namespace {

// The records at the start of the file, or none when it is missing.
bool readRecords(const QString& listPath, bool* exists, std::string* bytes,
                 std::vector<RecentDocument>* documents, QString* error) {
    *exists = QFileInfo::exists(listPath);
    // Both outputs are cleared first, so a missing file leaves them empty.
    documents->clear();
    bytes->clear();
    // A missing file is not an error: it returns true with exists set to false.
    if (!*exists) return true;
    if (!readFileBytes(listPath, bytes, error)) return false;
    *documents = decodeRecentRecords(*bytes, kRecentReadLimit);
    return true;
}

} // namespace

bool addRecentDocument(const QString& listPath, const QString& documentPath, double savedAt, QString* error,
                       bool* recorded) {
    if (recorded) *recorded = false;
    std::size_t unrepresentable = 0;
    // unrepresentable counts the characters that have no Windows-1250 byte.
    const std::string path = toWin1250(documentPath, &unrepresentable);
    // A path that cannot be stored returns true without touching the file, and *recorded stays
    // false. This covers an empty path, a path with unrepresentable characters and a path longer
    // than the slot.
    if (path.empty() || unrepresentable != 0 || path.size() > kRecentPathCapacity) return true;

    bool exists = false;
    std::string bytes;
    std::vector<RecentDocument> documents;
    if (!readRecords(listPath, &exists, &bytes, &documents, error)) return false;
    // The new entry goes in front, so compaction drops any older entry for the same path.
    documents.insert(documents.begin(), RecentDocument{path, savedAt});
    if (!writeFileAtomically(listPath, encodeRecentRecords(compactRecentDocuments(documents)), error))
        return false;
    if (recorded) *recorded = true;
    return true;
}

bool refreshRecentDocuments(const QString& listPath, RecentList* list, QString* error) {
    RecentList fresh;
    std::string bytes;
    std::vector<RecentDocument> documents;
    if (!readRecords(listPath, &fresh.fileExists, &bytes, &documents, error)) return false;
    if (fresh.fileExists) {
        fresh.documents = compactRecentDocuments(documents);
        const std::string compacted = encodeRecentRecords(fresh.documents);
        // The file is rewritten only when compaction changed the bytes. That happens when there
        // are duplicates, empty slots, a trailing partial record or records beyond the read limit.
        if (compacted != bytes && !writeFileAtomically(listPath, compacted, error)) return false;
    }
    *list = std::move(fresh);
    return true;
}

bool clearRecentDocuments(const QString& listPath, QString* error) {
    // The list is cleared by writing an empty file, so the file still exists afterwards, with no
    // records.
    return writeFileAtomically(listPath, std::string_view{}, error);
}

} // namespace wertan
