// Journal records read back: the text after a snapshot and edits, a journal cut short while it was
// appended to, and damage anywhere else.
#include "recovery/journal_format.h"

#include <gtest/gtest.h>

using namespace wertan;

namespace {
JournalDescription description() {
    JournalDescription d;
    d.origin = DocumentOrigin::local(QStringLiteral("/srv/www/index.php"));
    d.caption = QStringLiteral("index.php");
    d.format.encoding = TextEncoding::Windows1250;
    d.format.lineEnd = LineEnd::CrLf;
    d.caret = 7;
    d.lastChange = QDateTime::fromMSecsSinceEpoch(1765000000000);
    return d;
}

std::string journal(std::initializer_list<std::string> records) {
    std::string bytes = journalStart() + headerRecord({4242, 987654, QStringLiteral("boot")});
    for (const std::string& r : records)
        bytes += r;
    return bytes;
}
} // namespace

TEST(JournalFormat, SnapshotAndEditsGiveTheTextAndTheLastDescription) {
    JournalDescription later = description();
    later.origin = DocumentOrigin::remote(
        QStringLiteral("/www/a.php"), RemoteOrigin{"ftp.example", "21", "jan", "/www/a.php", "/tmp/c/a.php"});
    later.format = {TextEncoding::Utf8, true, LineEnd::Lf};
    const std::string bytes = journal({descriptionRecord(description()), snapshotRecord("<?php\r\n?>"),
                                       editRecord({5, 0, "echo 1;"}), editRecord({0, 2, {}}),
                                       editRecord({3, 1, "ż"}), descriptionRecord(later)});
    const ParsedJournal parsed = parseJournal(bytes);
    ASSERT_EQ(parsed.status, ParsedJournal::Status::Complete) << parsed.error.toStdString();
    EXPECT_EQ(parsed.text, "phpżcho 1;\r\n?>");
    EXPECT_EQ(parsed.header.pid, 4242);
    EXPECT_EQ(parsed.header.processStart, 987654);
    EXPECT_EQ(parsed.description.origin, later.origin);
    EXPECT_EQ(parsed.description.format, later.format);
    EXPECT_EQ(parsed.description.lastChange, later.lastChange);
}

TEST(JournalFormat, SnapshotKeepsEveryByte) {
    std::string text;
    for (int b = 0; b < 256; ++b)
        text.push_back(char(b));
    const ParsedJournal parsed =
        parseJournal(journal({descriptionRecord(description()), snapshotRecord(text)}));
    ASSERT_EQ(parsed.status, ParsedJournal::Status::Complete);
    EXPECT_EQ(parsed.text, text);
    EXPECT_EQ(parsed.description.caret, 7);
    EXPECT_EQ(parsed.description.format.lineEnd, LineEnd::CrLf);
}

TEST(JournalFormat, ALastRecordCutShortLosesOnlyThatRecord) {
    const std::string whole =
        journal({descriptionRecord(description()), snapshotRecord("abc"), editRecord({3, 0, "d"})});
    const std::string last = editRecord({4, 0, "efgh"});
    for (std::size_t keep = 0; keep < last.size(); ++keep) {
        const ParsedJournal parsed = parseJournal(whole + last.substr(0, keep));
        ASSERT_EQ(parsed.status,
                  keep == 0 ? ParsedJournal::Status::Complete : ParsedJournal::Status::CutShort)
            << keep;
        EXPECT_EQ(parsed.text, "abcd");
    }
    std::string torn = whole + last;
    torn[torn.size() - 6] ^= 0x20; // a byte of the last record's text, written wrong
    EXPECT_EQ(parseJournal(torn).status, ParsedJournal::Status::CutShort);
}

TEST(JournalFormat, DamageIsReported) {
    const std::string good =
        journal({descriptionRecord(description()), snapshotRecord("abc"), editRecord({3, 0, "d"})});
    std::string flipped = good;
    flipped[good.size() - 35] ^= 0x01; // inside the snapshot, which the last record follows
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not a journal", "hello"},
        {"empty", ""},
        {"checksum in the middle", flipped},
        {"edit past the end", journal({descriptionRecord(description()), snapshotRecord("abc"),
                                       editRecord({9, 0, "x"}), editRecord({0, 0, "y"})})},
        {"removal past the end",
         journal({descriptionRecord(description()), snapshotRecord("abc"), editRecord({1, 5, {}})})},
        {"edit before any snapshot", journal({descriptionRecord(description()), editRecord({0, 0, "x"})})},
        {"no header", journalStart() + snapshotRecord("abc")},
    };
    for (const auto& c : cases) {
        const ParsedJournal parsed = parseJournal(c.bytes);
        EXPECT_EQ(parsed.status, ParsedJournal::Status::Damaged) << c.name;
        EXPECT_FALSE(parsed.error.isEmpty()) << c.name;
    }
}

TEST(JournalFormat, AJournalWithoutSnapshotHasNothingToBringBack) {
    EXPECT_EQ(parseJournal(journal({})).status, ParsedJournal::Status::NoSnapshot);
}

TEST(JournalFormat, Crc32OfTheCheckString) {
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
}
