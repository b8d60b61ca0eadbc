// Journal records read back: the text after a snapshot and edits, a journal cut short while it was
// appended to, and damage anywhere else.
#include "recovery/journal_format.h"

#include <gtest/gtest.h>

using namespace wertan;

namespace {
// Gives every record a non-default encoding, line end and caret, so a field that is dropped on the
// way through the journal shows up as a mismatch; SnapshotKeepsEveryByte checks the caret 7 and
// the CR LF read back.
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

// A description record as a program older than the origin's protocol wrote it: the payload
// framed by its type, its length and the checksum of both.
std::string framedDescription(const std::string& payload) {
    // Builds the record's frame by hand: the type byte, then the payload length as eight bytes,
    // lowest byte first. A 300-byte payload gives 0x2C, 0x01 and six zero bytes.
    std::string out(1, 'D');
    for (int i = 0; i < 8; ++i)
        out.push_back(char((std::uint64_t(payload.size()) >> (8 * i)) & 0xff));
    out += payload;
    // The CRC of the type byte is the start value for the payload's CRC, so the checksum covers
    // 'D' and then the payload. It is appended as four bytes, low byte first.
    const std::uint32_t crc = crc32(payload, crc32("D"));
    for (int i = 0; i < 4; ++i)
        out.push_back(char((crc >> (8 * i)) & 0xff));
    return out;
}

// Every test journal shares this start line and header, so the pid 4242 and process start 987654
// checked below come from here. Records follow in the order given, which is the order the parser
// applies them.
std::string journal(std::initializer_list<std::string> records) {
    std::string bytes = journalStart() + headerRecord({4242, 987654, QStringLiteral("boot")});
    for (const std::string& r : records)
        bytes += r;
    return bytes;
}
} // namespace

// Description records may repeat, and the parser keeps the last one read, even when it comes after
// the edits.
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
    // Edits are {offset, bytes removed, text inserted} on the running text. "<?php\r\n?>" plus
    // "echo 1;" at 5 gives "<?phpecho 1;\r\n?>". Removing 2 at 0 gives "phpecho 1;\r\n?>".
    // Replacing 1 byte at 3 with "ż" gives "phpżcho 1;\r\n?>".
    EXPECT_EQ(parsed.text, "phpżcho 1;\r\n?>");
    EXPECT_EQ(parsed.header.pid, 4242);
    EXPECT_EQ(parsed.header.processStart, 987654);
    // The origin and format must be those of `later`, not of the first description record.
    EXPECT_EQ(parsed.description.origin, later.origin);
    EXPECT_EQ(parsed.description.format, later.format);
    EXPECT_EQ(parsed.description.lastChange, later.lastChange);
}

TEST(JournalFormat, RemoteOriginsKeepTheirProtocolAndOlderOnesArePlainFtp) {
    // Each protocol goes through a description record and must come back equal, port "2222"
    // included.
    for (const RemoteProtocol protocol : {RemoteProtocol::Ftp, RemoteProtocol::FtpExplicitTls,
                                          RemoteProtocol::FtpImplicitTls, RemoteProtocol::Sftp}) {
        JournalDescription d = description();
        d.origin = DocumentOrigin::remote(
            QStringLiteral("/www/a.php"),
            RemoteOrigin{"ftp.example", "2222", "jan", "/www/a.php", "/tmp/c/a.php", protocol});
        const ParsedJournal parsed = parseJournal(journal({descriptionRecord(d), snapshotRecord("x")}));
        ASSERT_EQ(parsed.status, ParsedJournal::Status::Complete) << parsed.error.toStdString();
        EXPECT_EQ(parsed.description.origin, d.origin) << int(protocol);
    }

    // This payload has no protocol key. framedDescription frames it by hand, because
    // descriptionRecord would write the current form.
    const std::string older =
        R"({"kind":"remote","path":"/www/a.php","host":"ftp.example","port":"21","login":"jan",)"
        R"("remoteFile":"/www/a.php","localCopy":"/tmp/c/a.php","caption":"a.php","encoding":"utf-8",)"
        R"("bom":false,"lineEnd":"lf","caret":0,"changed":0})";
    const ParsedJournal parsed = parseJournal(journal({framedDescription(older), snapshotRecord("x")}));
    ASSERT_EQ(parsed.status, ParsedJournal::Status::Complete) << parsed.error.toStdString();
    ASSERT_TRUE(parsed.description.origin.hasSite());
    // A remote origin read without a protocol must come back as RemoteProtocol::Ftp.
    EXPECT_EQ(parsed.description.origin.site(),
              (RemoteOrigin{"ftp.example", "21", "jan", "/www/a.php", "/tmp/c/a.php", RemoteProtocol::Ftp}));
}

// The snapshot holds all 256 byte values, zero included, so the parser must not decode or end the
// text at any byte. The text must come back unchanged.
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

// The last record is cut at every length from 0 to one byte short of whole. Length 0 is a whole
// journal and reads as Complete; any partial record reads as CutShort. In every case the text is
// "abcd", from snapshot "abc" and the edit at 3, and the partial record is dropped.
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
    // A bad checksum in the last record counts as a write that was cut off, so the status is
    // CutShort, not Damaged.
    torn[torn.size() - 6] ^= 0x20; // a byte of the last record's text, written wrong
    EXPECT_EQ(parseJournal(torn).status, ParsedJournal::Status::CutShort);
}

// In these cases damage in the middle of the journal, edits that do not fit the snapshot, and
// missing start or header make the whole journal Damaged. A bad last record, by contrast, only
// cuts the journal short.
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
    // Each case needs both the Damaged status and a non-empty error, since the error is what the
    // scan shows. Edit at 9 and removal of 1+5 bytes both pass the 3-byte "abc".
    for (const auto& c : cases) {
        const ParsedJournal parsed = parseJournal(c.bytes);
        EXPECT_EQ(parsed.status, ParsedJournal::Status::Damaged) << c.name;
        EXPECT_FALSE(parsed.error.isEmpty()) << c.name;
    }
}

// A header with no snapshot or file reference gives NoSnapshot, a status of its own and not
// Damaged.
TEST(JournalFormat, AJournalWithoutSnapshotHasNothingToBringBack) {
    EXPECT_EQ(parseJournal(journal({})).status, ParsedJournal::Status::NoSnapshot);
}

// 0xCBF43926 is the standard check value of CRC-32 for "123456789". It pins crc32 to that common
// variant, so checksums written by one build are read by another.
TEST(JournalFormat, Crc32OfTheCheckString) {
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
}

namespace {
// The stamp's size and the crc are taken from the whole file bytes, byte order mark included.
// textLength is passed in separately, because it counts the text after decoding.
JournalBase baseOf(std::string_view fileBytes, TextEncoding encoding, bool mark, qint64 textLength) {
    JournalBase base;
    base.path = QStringLiteral("/srv/www/index.php");
    base.stamp = {true, qint64(fileBytes.size()), 1765000000123456789, 4242};
    base.crc = crc32(fileBytes);
    base.encoding = encoding;
    base.byteOrderMark = mark;
    base.textLength = textLength;
    return base;
}
} // namespace

// The format-1 start line is followed by the same kinds of records and is reported as format 1.
// "<?php\n" with the byte at 5 replaced by "\r\n" gives "<?php\r\n", and "x" at 0 then gives
// "x<?php\r\n".
TEST(JournalFormat, AJournalOfTheEarlierFormatIsStillRead) {
    // Format 1 as the earlier version wrote it: the same records after its own start line.
    const std::string bytes = std::string("WERTANPHP-JOURNAL 1\n") +
                              headerRecord({7, 8, QStringLiteral("b")}) + descriptionRecord(description()) +
                              snapshotRecord("<?php\n") + editRecord({5, 1, "\r\n"}) +
                              editRecord({0, 0, "x"});
    const ParsedJournal parsed = parseJournal(bytes);
    ASSERT_EQ(parsed.status, ParsedJournal::Status::Complete) << parsed.error.toStdString();
    EXPECT_EQ(parsed.format, 1);
    EXPECT_EQ(parsed.text, "x<?php\r\n");
    EXPECT_FALSE(parsed.base);
    // A file reference is no record of format 1.
    const JournalBase base = baseOf("abc", TextEncoding::Utf8, false, 3);
    // A base record after a format-1 start line is refused outright and gives Damaged, not
    // skipped.
    EXPECT_EQ(parseJournal(std::string("WERTANPHP-JOURNAL 1\n") + headerRecord({}) +
                           descriptionRecord(description()) + baseRecord(base))
                  .status,
              ParsedJournal::Status::Damaged);
}

// Each case is the same text in a different file form. Edit offsets count bytes of the decoded
// UTF-8 text without the mark, so one list of edits fits all three cases.
TEST(JournalFormat, AJournalOnAFileGivesTheFileTextWithTheEdits) {
    const struct {
        const char* name;
        std::string file;
        TextEncoding encoding;
        bool mark;
        std::string expected;
    } cases[] = {
        {"UTF-8", "<p>żółw</p>\r\n", TextEncoding::Utf8, false, "<p>żółw!</p>\r\nkoniec"},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF<p>żółw</p>\r\n", TextEncoding::Utf8, true,
         "<p>żółw!</p>\r\nkoniec"},
        {"Windows-1250", "<p>\xBF\xF3\xB3w</p>\r\n", TextEncoding::Windows1250, false,
         "<p>żółw!</p>\r\nkoniec"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // textLength 16 is the UTF-8 length of "<p>żółw</p>\r\n" in every case, whatever the
        // file's own byte count. Offset 17 is the end after the "!" made the text 17 bytes, so
        // each edit's offset counts the edits before it.
        const JournalBase base = baseOf(c.file, c.encoding, c.mark, 16);
        // "<p>żółw" is 10 bytes of UTF-8, the whole text 16: the edits insert after it and at the end.
        const ParsedJournal parsed =
            parseJournal(journal({descriptionRecord(description()), baseRecord(base),
                                  editRecord({10, 0, "!"}), editRecord({17, 0, "koniec"})}));
        ASSERT_EQ(parsed.status, ParsedJournal::Status::Complete) << parsed.error.toStdString();
        ASSERT_TRUE(parsed.base);
        // The reference must come back field for field equal, stamp included, and the edits are
        // kept unapplied until a file is given.
        EXPECT_EQ(*parsed.base, base);
        EXPECT_EQ(parsed.edits.size(), 2u);
        std::string text;
        QString error;
        // The text comes only from resolveWithBase: it takes the file's bytes, decodes them per
        // the base's encoding and mark, and applies the kept edits.
        ASSERT_TRUE(resolveWithBase(parsed, c.file, &text, &error)) << error.toStdString();
        EXPECT_EQ(text, c.expected);
        // The same file with a character fewer is not the text the edits were made to.
        EXPECT_FALSE(
            resolveWithBase(parsed, std::string_view(c.file).substr(0, c.file.size() - 1), &text, &error));
        // On refusal the error is filled in, so a recovery can say why.
        EXPECT_FALSE(error.isEmpty());
    }
}

// Parsing stays Complete, because without the file's text the parser cannot know that removing 5
// bytes at 2 overruns a 3-byte text. Only resolveWithBase, given "abc", refuses it, unlike the
// snapshot case in DamageIsReported.
TEST(JournalFormat, EditsThatDoNotFitTheFileAreRefused) {
    const JournalBase base = baseOf("abc", TextEncoding::Utf8, false, 3);
    const ParsedJournal parsed =
        parseJournal(journal({descriptionRecord(description()), baseRecord(base), editRecord({2, 5, {}})}));
    ASSERT_EQ(parsed.status, ParsedJournal::Status::Complete);
    std::string text;
    QString error;
    EXPECT_FALSE(resolveWithBase(parsed, "abc", &text, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nie pasuje"))) << error.toStdString();
}

// A bad checksum and a record cut at 20 bytes are handled alike on a file reference: the last edit
// is dropped, and the file plus the edit before it gives "abcd".
TEST(JournalFormat, ATornLastRecordOfAJournalOnAFileLosesOnlyThatEdit) {
    const JournalBase base = baseOf("abc", TextEncoding::Utf8, false, 3);
    const std::string whole =
        journal({descriptionRecord(description()), baseRecord(base), editRecord({3, 0, "d"})});
    std::string torn = whole + editRecord({4, 0, "efgh"});
    // With a four-byte checksum last, this flips a byte of "efgh".
    torn[torn.size() - 7] ^= 0x40;
    for (const std::string& bytes : {torn, whole + editRecord({4, 0, "efgh"}).substr(0, 20)}) {
        const ParsedJournal parsed = parseJournal(bytes);
        ASSERT_EQ(parsed.status, ParsedJournal::Status::CutShort);
        std::string text;
        QString error;
        ASSERT_TRUE(resolveWithBase(parsed, "abc", &text, &error));
        EXPECT_EQ(text, "abcd");
    }
}

// When a file reference follows a snapshot, the snapshot plus the edits made before the reference
// ("stary" plus "!" at 5, so "stary!") is kept as fallbackText. Edits after the reference, here
// "x" at 0, belong to the file.
TEST(JournalFormat, ASnapshotBeforeAFileReferenceIsKeptAsTheFallback) {
    const JournalBase base = baseOf("abc", TextEncoding::Utf8, false, 3);
    const ParsedJournal parsed =
        parseJournal(journal({descriptionRecord(description()), snapshotRecord("stary"),
                              editRecord({5, 0, "!"}), baseRecord(base), editRecord({0, 0, "x"})}));
    ASSERT_EQ(parsed.status, ParsedJournal::Status::Complete);
    ASSERT_TRUE(parsed.fallbackText);
    EXPECT_EQ(*parsed.fallbackText, "stary!");
    // A snapshot after the reference starts the text anew.
    const ParsedJournal later = parseJournal(journal({descriptionRecord(description()), baseRecord(base),
                                                      snapshotRecord("nowy"), editRecord({4, 0, "!"})}));
    // A snapshot after the reference clears base, so the text is the snapshot plus its edits,
    // "nowy" plus "!" at 4.
    ASSERT_EQ(later.status, ParsedJournal::Status::Complete);
    EXPECT_FALSE(later.base);
    EXPECT_EQ(later.text, "nowy!");
}

TEST(JournalFormat, RecordsOfALaterVersionAreSkippedOrRefusedByTheirType) {
    // A lower-case type is an addition a reader may pass over; an unknown capital changes the text.
    const auto unknown = [](char type) {
        // Uses the same frame as framedDescription: type, length bytes, payload, then a CRC
        // chained from the type byte over the payload, low byte first.
        std::string r(1, type);
        r += lengthBytes(3) + "xyz";
        std::string crcBytes;
        const std::uint32_t crc = crc32("xyz", crc32(std::string_view(&type, 1)));
        for (int i = 0; i < 4; ++i)
            crcBytes.push_back(char((crc >> (8 * i)) & 0xff));
        return r + crcBytes;
    };
    const ParsedJournal skipped =
        parseJournal(journal({descriptionRecord(description()), snapshotRecord("abc"), unknown('q')}));
    EXPECT_EQ(skipped.status, ParsedJournal::Status::Complete);
    EXPECT_EQ(skipped.text, "abc");
    // The edit after 'Q' puts the unknown record in the middle of the journal, and the whole
    // journal is refused.
    EXPECT_EQ(parseJournal(journal({descriptionRecord(description()), snapshotRecord("abc"), unknown('Q'),
                                    editRecord({0, 0, "x"})}))
                  .status,
              ParsedJournal::Status::Damaged);
    // A start line of format 3 is refused, and the error must say a newer version wrote it.
    const ParsedJournal newer = parseJournal(journalStart(3) + headerRecord({}));
    EXPECT_EQ(newer.status, ParsedJournal::Status::Damaged);
    EXPECT_TRUE(newer.error.contains(QStringLiteral("nowsza wersja"))) << newer.error.toStdString();
}

// "pierwszy kawałek|" is 18 bytes, since "ł" takes two in UTF-8, so the first piece is "pierwszy
// kawałek|" and the second is "drugi|trzeci". The head declares the total size up front.
TEST(JournalFormat, ASnapshotWrittenInPiecesReadsAsOne) {
    const std::string text = "pierwszy kawałek|drugi|trzeci";
    // The CRC starts from snapshotCrcStart and is carried through each piece. The tail then holds
    // the same checksum as a snapshot written in one go, and the bytes must match snapshotRecord
    // exactly.
    std::uint32_t crc = snapshotCrcStart();
    std::string bytes = journal({descriptionRecord(description())});
    bytes += snapshotHead(text.size());
    for (const std::string_view piece :
         {std::string_view(text).substr(0, 18), std::string_view(text).substr(18)}) {
        bytes += piece;
        crc = crc32(piece, crc);
    }
    bytes += snapshotTail(crc);
    EXPECT_EQ(bytes, journal({descriptionRecord(description()), snapshotRecord(text)}));
}
