/*
 * Tests the 516-byte program-options record and how it moves between the file, the dialog's form
 * and the published settings. The record holds two texts of at most 255 bytes, each after a length
 * byte, at offsets 0 and 256. Single bytes follow at 512 to 515, the last being the HTML5 flag,
 * which 515-byte files from an earlier version lack. A form starts from initialProgramOptionsForm,
 * is filled from a decoded record by fillProgramOptionsForm, and goes back through recordFromForm
 * or out through publishProgramOptions. The file tests cover loading, saving, recreating a missing
 * file, and keeping the old file when a read or write fails.
 */
#include "settings/program_options.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace wertan;
using wertan::test::TempDir;

namespace {

// Copying by pointer and size keeps the zero bytes that pad the record; building from the bare
// pointer would stop at the first zero.
std::string asString(const QByteArray& bytes) {
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// A record laid out by hand: counted texts at 0 and 256, single bytes at 512, 513, 514 and 515.
std::string handRecord(const std::string& browser, const std::string& root, int tagCase, int open, int save,
                       int html5 = 0) {
    // Every byte starts at zero, so the space after each text and any flag not set stay zero,
    // which is what the encoder is expected to write.
    std::string r(516, '\0');
    // char(size) wraps for texts over 255 bytes, so callers pass texts already cut to 255, as
    // TextsAreCutTo255Bytes does with substr.
    r[0] = char(browser.size());
    // The count equals the text's length, so replace overwrites zero bytes in place and the string
    // stays 516 bytes long.
    r.replace(1, browser.size(), browser);
    r[256] = char(root.size());
    r.replace(257, root.size(), root);
    // The bytes are, in order, tag case, open conversion, save conversion and HTML5; html5
    // defaults to 0, so a five-argument call describes a record with HTML5 off.
    r[512] = char(tagCase);
    r[513] = char(open);
    r[514] = char(save);
    r[515] = char(html5);
    return r;
}

// Each field differs from the form that initialProgramOptionsForm builds, so a comparison with
// sampleForm() shows whether a load changed the form.
ProgramOptionsForm sampleForm() {
    ProgramOptionsForm form;
    form.browserPath = "/usr/bin/firefox";
    form.documentRoot = "/srv/www/\xB9\x9C"; // ą ś
    form.lowerCaseTags = true;
    form.onOpen = {true, ConversionListItem::Iso88592};
    form.onSave = {true, ConversionListItem::Windows1250};
    return form;
}

} // namespace

// The record's fields in aggregate order are browser path, document root, tag case, open
// conversion, save conversion and html5, matching the hand layout byte for byte.
TEST(ProgramOptionsRecord, WrittenRecordEqualsTheExpectedBytes) {
    const ProgramOptionsRecord record{"/usr/bin/xdg-open", "/home/ala/public_html", 1, 0, 2};
    const std::string bytes = encodeProgramOptions(record);
    ASSERT_EQ(bytes.size(), 516u);
    EXPECT_EQ(bytes, handRecord("/usr/bin/xdg-open", "/home/ala/public_html", 1, 0, 2));
    // A default record encodes as two empty texts, tag case 0, both conversions 2 and HTML5 off.
    EXPECT_EQ(encodeProgramOptions({}), handRecord("", "", 0, 2, 2));
    EXPECT_EQ(encodeProgramOptions({"", "", 0, 2, 2, true}), handRecord("", "", 0, 2, 2, 1));
}

TEST(ProgramOptionsRecord, TextsAreCutTo255Bytes) {
    const std::string longRoot(300, 'r');
    const std::string exact(255, 'b');
    // The 255-byte browser path fits exactly. The 300-byte root loses its last 45 bytes, and
    // decoding gives back only the cut text.
    const std::string bytes = encodeProgramOptions({exact, longRoot, 0, 2, 2});
    EXPECT_EQ(bytes, handRecord(exact, longRoot.substr(0, 255), 0, 2, 2));
    ProgramOptionsRecord back;
    ASSERT_TRUE(decodeProgramOptions(bytes, &back));
    EXPECT_EQ(back.browserPath, exact);
    EXPECT_EQ(back.documentRoot, longRoot.substr(0, 255));

    // The dialog's fields are cut the same way when the record is built.
    ProgramOptionsForm form;
    form.documentRoot = longRoot;
    // recordFromForm cuts the field to the same 255 bytes before encoding, so the length byte can
    // never wrap.
    EXPECT_EQ(recordFromForm(form).documentRoot, longRoot.substr(0, 255));
}

TEST(ProgramOptionsRecord, AHandBuiltRecordReadsBack) {
    std::string bytes = handRecord("C:\\Program Files\\br.exe", "/home/\xB3\x61", 0, 1, 0);
    // Bytes after a text's length do not count, and bytes after the record are not read.
    bytes[1 + 24] = 'X';
    // The 8-byte root fills offsets 257 to 264, so offset 267 is padding, and the decoder must
    // ignore it.
    bytes[257 + 10] = 'Y';
    bytes += "trailing";
    ProgramOptionsRecord record;
    ASSERT_TRUE(decodeProgramOptions(bytes, &record));
    EXPECT_EQ(record, (ProgramOptionsRecord{"C:\\Program Files\\br.exe", "/home/\xB3\x61", 0, 1, 0}));

    ProgramOptionsRecord untouched{"keep", "keep", 1, 1, 1};
    // 514 bytes is shorter even than an earlier version's 515, so decoding fails and must leave
    // the target record exactly as it was.
    EXPECT_FALSE(decodeProgramOptions(bytes.substr(0, 514), &untouched));
    EXPECT_FALSE(decodeProgramOptions("", &untouched));
    EXPECT_EQ(untouched, (ProgramOptionsRecord{"keep", "keep", 1, 1, 1}));
}

TEST(ProgramOptionsRecord, Html5IsOnForANewFileAndOffForAnEarlierVersionsFile) {
    const std::string current = handRecord("/usr/bin/xdg-open", "/home/ala/public_html", 1, 2, 2, 1);
    // A 515-byte input lacks only the HTML5 byte; the decoder accepts it and reads the flag as
    // off.
    const std::string earlier = current.substr(0, 515); // an earlier version wrote 515 bytes
    const struct {
        const char* name;
        std::string bytes;
        bool html5;
    } cases[] = {
        {"an earlier version's file keeps its HTML 4", earlier, false},
        {"a file with HTML5 on", current, true},
        {"a file with HTML5 off", handRecord("", "", 0, 2, 2, 0), false},
        {"any other byte counts as on", handRecord("", "", 0, 2, 2, 9), true},
        {"bytes after the record are not read", handRecord("", "", 0, 2, 2, 0) + "\x01", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOptionsRecord record;
        ASSERT_TRUE(decodeProgramOptions(c.bytes, &record));
        EXPECT_EQ(record.html5, c.html5);
        // The flag must survive every step: decoding, filling the form, and publishing from it.
        ProgramOptionsForm form = initialProgramOptionsForm(QStringLiteral("/home/ala"));
        fillProgramOptionsForm(record, &form);
        EXPECT_EQ(form.html5, c.html5);
        EXPECT_EQ(publishProgramOptions(form).html5, c.html5);
    }
    // The rest of an earlier version's file reads as before.
    ProgramOptionsRecord record;
    ASSERT_TRUE(decodeProgramOptions(earlier, &record));
    EXPECT_EQ(record, (ProgramOptionsRecord{"/usr/bin/xdg-open", "/home/ala/public_html", 1, 2, 2, false}));

    // A new user's file is made from the fields as the dialog starts: HTML5 on.
    EXPECT_TRUE(initialProgramOptionsForm(QStringLiteral("/home/ala")).html5);
    // The initial form encodes with its default browser path, the home folder plus "/public_html",
    // tag case 0, both conversions 2 (unticked) and HTML5 on.
    EXPECT_EQ(encodeProgramOptions(recordFromForm(initialProgramOptionsForm(QStringLiteral("/home/ala")))),
              handRecord("/usr/bin/xdg-open", "/home/ala/public_html", 0, 2, 2, 1));
}

// Loading a 515-byte file leaves HTML5 off, and saving then writes the full 516 bytes with a zero
// last byte, so the earlier setting is kept rather than switched on.
TEST(ProgramOptionsFile, AnEarlierVersionsFileConfirmedAgainStaysOffAndGetsItsByte) {
    TempDir dir;
    const std::string earlier = handRecord("/usr/bin/xdg-open", "/srv/www", 1, 2, 2).substr(0, 515);
    const QString path =
        dir.write(QStringLiteral("prog.dat2"), QByteArray(earlier.data(), qsizetype(earlier.size())));
    ProgramOptionsForm form = initialProgramOptionsForm(QStringLiteral("/home/ala"));
    ASSERT_TRUE(loadProgramOptions(path, &form).loaded);
    EXPECT_FALSE(form.html5);
    QString error;
    ASSERT_TRUE(saveProgramOptions(path, form, &error)) << error.toStdString();
    EXPECT_EQ(asString(test::readAll(path)), handRecord("/usr/bin/xdg-open", "/srv/www", 1, 2, 2, 0));
}

// applyConversionCode maps 0 to Iso88592 ticked and 1 to Windows1250 ticked. Code 2 only unticks
// the box, and any other code changes nothing.
TEST(ProgramOptionsForm, ConversionFieldCoding) {
    using Item = ConversionListItem;
    const struct {
        ConversionChoice before;
        int code;
        ConversionChoice after;
    } cases[] = {
        {{false, Item::Windows1250}, 0, {true, Item::Iso88592}},
        {{false, Item::Iso88592}, 1, {true, Item::Windows1250}},
        {{true, Item::Iso88592}, 2, {false, Item::Iso88592}}, // the list keeps its entry
        {{true, Item::Iso88592}, 7, {true, Item::Iso88592}},  // other values change nothing
        {{false, Item::Windows1250}, 255, {false, Item::Windows1250}},
    };
    for (const auto& c : cases) {
        ConversionChoice choice = c.before;
        applyConversionCode(c.code, &choice);
        EXPECT_EQ(choice, c.after) << c.code;
    }
    // conversionCode is the inverse: an unticked box gives 2 whatever the list shows, and a ticked
    // box gives 0 or 1 by its item.
    EXPECT_EQ(conversionCode({false, Item::Iso88592}), 2);
    EXPECT_EQ(conversionCode({true, Item::Windows1250}), 1);
    EXPECT_EQ(conversionCode({true, Item::Iso88592}), 0);
}

TEST(ProgramOptionsForm, FilledFromARecordBuiltBackAndPublished) {
    ProgramOptionsForm form = initialProgramOptionsForm(QStringLiteral("/home/ala"));
    EXPECT_EQ(form.browserPath, "/usr/bin/xdg-open");
    EXPECT_EQ(form.documentRoot, "/home/ala/public_html");
    EXPECT_FALSE(form.lowerCaseTags);
    EXPECT_EQ(form.onOpen, (ConversionChoice{false, ConversionListItem::Windows1250}));
    EXPECT_EQ(form.onSave, (ConversionChoice{false, ConversionListItem::Windows1250}));
    // A trailing slash on the home folder does not double the separator before "public_html".
    EXPECT_EQ(initialProgramOptionsForm(QStringLiteral("/home/ala/")).documentRoot, "/home/ala/public_html");

    // Tag case: 0 upper case, any other value lower case; a conversion byte of 7 leaves its field.
    const struct {
        int tagCase;
        bool lower;
    } tagCases[] = {{0, false}, {1, true}, {5, true}};
    for (const auto& c : tagCases) {
        ProgramOptionsForm f = form;
        // The open byte is 7, so onOpen keeps the initial form's value. The save byte is 0, so
        // onSave becomes Iso88592 ticked.
        fillProgramOptionsForm({"b", "r", std::uint8_t(c.tagCase), 7, 0}, &f);
        EXPECT_EQ(f.lowerCaseTags, c.lower) << c.tagCase;
        EXPECT_EQ(f.browserPath, "b");
        EXPECT_EQ(f.documentRoot, "r");
        EXPECT_EQ(f.onOpen, form.onOpen);
        EXPECT_EQ(f.onSave, (ConversionChoice{true, ConversionListItem::Iso88592}));
    }

    const ProgramOptionsForm sample = sampleForm();
    // The sample yields tag case 1, open 0 (Iso88592 ticked), save 1 (Windows1250 ticked) and
    // HTML5 true. HTML5 is true because ProgramOptionsForm's default is on.
    EXPECT_EQ(recordFromForm(sample),
              (ProgramOptionsRecord{"/usr/bin/firefox", "/srv/www/\xB9\x9C", 1, 0, 1, true}));
    // The published values carry lower-case tags as a bool where the record holds a byte. The
    // conversion codes are the same as in the record.
    EXPECT_EQ(publishProgramOptions(sample),
              (PublishedProgramOptions{"/usr/bin/firefox", "/srv/www/\xB9\x9C", true, 0, 1, true}));
    ProgramOptionsForm cleared = sample;
    cleared.onOpen.ticked = false;
    // Unticking the box gives 2 in both the record and the published values, although the list
    // still shows Iso88592.
    EXPECT_EQ(recordFromForm(cleared).openConversion, 2);
    EXPECT_EQ(publishProgramOptions(cleared).openConversion, 2);
}

TEST(ProgramOptionsFile, MissingFileIsCreatedFromTheFieldsWithNoFixedConversion) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("prog.dat2"));
    ProgramOptionsForm form = initialProgramOptionsForm(QStringLiteral("/home/ala"));
    form.onOpen = {true, ConversionListItem::Windows1250}; // whatever the boxes show, 2 is written
    form.onSave = {true, ConversionListItem::Iso88592};
    const ProgramOptionsForm before = form;
    // The file is absent, so the load writes a new one, reports recreated and not loaded, and sets
    // a message. result.ok() is still true.
    const ProgramOptionsLoadResult result = loadProgramOptions(path, &form);
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.recreated);
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.message,
              QStringLiteral(
                  "Brak głównego pliku konfiguracyjnego!\rPrzywracam ustawienia domyślne...\rWykonano."));
    // A recreating load does not touch the form's fields.
    EXPECT_EQ(form, before);
    EXPECT_EQ(asString(test::readAll(path)),
              handRecord("/usr/bin/xdg-open", "/home/ala/public_html", 0, 2, 2, 1));

    // The next load reads the file and shows no message.
    const ProgramOptionsLoadResult again = loadProgramOptions(path, &form);
    EXPECT_TRUE(again.loaded);
    EXPECT_TRUE(again.message.isEmpty());
    EXPECT_FALSE(form.onOpen.ticked);
    EXPECT_FALSE(form.onSave.ticked);
}

TEST(ProgramOptionsFile, SavedFieldsLoadBackAndCancelDiscardsEdits) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("prog.dat2"));
    QString error;
    ASSERT_TRUE(saveProgramOptions(path, sampleForm(), &error)) << error.toStdString();
    // The saved HTML5 byte is 1 because sampleForm leaves html5 at the form's default, which is
    // on.
    EXPECT_EQ(asString(test::readAll(path)), handRecord("/usr/bin/firefox", "/srv/www/\xB9\x9C", 1, 0, 1, 1));

    ProgramOptionsForm form = sampleForm();
    form.documentRoot = "edited";
    form.lowerCaseTags = false;
    // Loading over edited fields puts back the saved values, which is how cancelling the dialog
    // drops its edits.
    const ProgramOptionsLoadResult result = loadProgramOptions(path, &form);
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.loaded);
    EXPECT_EQ(form, sampleForm());
}

TEST(ProgramOptionsFile, ShortOrUnreadableFileIsReportedAndNothingIsApplied) {
    TempDir dir;
    // The file exists but holds only 514 bytes, too few for a record.
    const QString shortPath = dir.write(QStringLiteral("prog.dat2"), QByteArray(514, '\x01'));
    // A folder at the file's path cannot be read as a file. Only the start of its error is fixed.
    const QString folderPath = dir.file(QStringLiteral("folder.dat2"));
    ASSERT_TRUE(QDir().mkpath(folderPath));
    const struct {
        QString path;
        QString errorStart;
    } cases[] = {
        {shortPath, QStringLiteral("Nie można odczytać pliku %1.\nOdczyt poza końcem pliku.").arg(shortPath)},
        {folderPath, QStringLiteral("Nie można ")},
    };
    for (const auto& c : cases) {
        ProgramOptionsForm form = sampleForm();
        const ProgramOptionsLoadResult result = loadProgramOptions(c.path, &form);
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.loaded);
        EXPECT_FALSE(result.recreated);
        // A present but unreadable file is not treated as missing: no message and no recreation.
        EXPECT_TRUE(result.message.isEmpty());
        EXPECT_TRUE(result.error.startsWith(c.errorStart)) << result.error.toStdString();
        EXPECT_EQ(form, sampleForm());
    }
    // The short file is not replaced by a load.
    EXPECT_EQ(test::readAll(shortPath), QByteArray(514, '\x01'));
}

TEST(ProgramOptionsFile, FailedWritesAreReportedAndKeepTheOldFile) {
    TempDir dir;
    // A missing config folder: the message, then the error of the write.
    const QString inMissing = dir.file(QStringLiteral("config/prog.dat2"));
    ProgramOptionsForm form = initialProgramOptionsForm(QStringLiteral("/home/ala"));
    // The file is missing, so the load sets its message and tries to write the file. The write
    // fails because the folder does not exist, so the result is neither ok nor recreated, and it
    // carries the write error.
    const ProgramOptionsLoadResult result = loadProgramOptions(inMissing, &form);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.recreated);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("Nie można zapisać pliku ")))
        << result.error.toStdString();
    QString error;
    EXPECT_FALSE(saveProgramOptions(inMissing, form, &error));
    EXPECT_FALSE(error.isEmpty());

    // A write cut short leaves the old record whole.
    const QString path = dir.file(QStringLiteral("prog.dat2"));
    ASSERT_TRUE(saveProgramOptions(path, form, &error));
    const QByteArray old = test::readAll(path);
    {
        // The size limit holds only inside this block, so the save after the block is not
        // affected.
        test::FileSizeLimit limit(100);
        EXPECT_FALSE(saveProgramOptions(path, sampleForm(), &error));
    }
    EXPECT_EQ(test::readAll(path), old);
    // Only one file is left in the folder, so the failed write leaves no extra file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("prog.dat2")});
}
