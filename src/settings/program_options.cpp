/*
 * Moves the general options between four forms: the byte record on disk, the plain record, the
 * dialog's fields and the values published to the settings. Reading goes from file bytes through
 * decodeProgramOptions to a record, and then through fillProgramOptionsForm into the fields.
 * Saving goes from the fields through recordFromForm and encodeProgramOptions to an atomic file
 * write. The conversion boxes travel as codes 0 to 2, through conversionCode and
 * applyConversionCode. loadProgramOptions ties these together, recreating a missing file from the
 * fields.
 */
#include "settings/program_options.h"

#include "text/counted_text.h"
#include "text/file_bytes.h"
#include "text/win1250.h"

#include <QDir>
#include <QFileInfo>

namespace wertan {

namespace {
// Each counted text fills a slot of 256 bytes, a length byte plus 255 text bytes. So the document
// root starts at 256 and the four single-byte fields start at 512.
constexpr std::size_t kRootOffset = 256;
constexpr std::size_t kTagCaseOffset = 512;
constexpr std::size_t kOpenOffset = 513;
constexpr std::size_t kSaveOffset = 514;
constexpr std::size_t kHtml5Offset = 515;
} // namespace

// The decode offsets assume each appendCountedText call fills its whole 256-byte slot, which gives
// the four trailing bytes fixed positions.
std::string encodeProgramOptions(const ProgramOptionsRecord& record) {
    std::string out;
    out.reserve(kProgramOptionsHtml5RecordSize);
    appendCountedText(out, record.browserPath, kProgramOptionsTextCapacity);
    appendCountedText(out, record.documentRoot, kProgramOptionsTextCapacity);
    out.push_back(static_cast<char>(record.tagCase));
    out.push_back(static_cast<char>(record.openConversion));
    out.push_back(static_cast<char>(record.saveConversion));
    // The HTML5 byte is always written, so every record saved now is 516 bytes long and reads back
    // with its flag.
    out.push_back(record.html5 ? '\1' : '\0');
    return out;
}

bool decodeProgramOptions(std::string_view bytes, ProgramOptionsRecord* record) {
    // The minimum is 515, not 516, so a record of an earlier version still decodes. Anything
    // shorter fails and leaves *record untouched.
    if (bytes.size() < kProgramOptionsRecordSize) return false;
    ProgramOptionsRecord r;
    // Each substr limits a text to its own 256-byte slot, so a wrong length byte cannot read into
    // the next field.
    r.browserPath = readCountedText(bytes.substr(0, kRootOffset), kProgramOptionsTextCapacity);
    r.documentRoot =
        readCountedText(bytes.substr(kRootOffset, kTagCaseOffset - kRootOffset), kProgramOptionsTextCapacity);
    r.tagCase = static_cast<std::uint8_t>(bytes[kTagCaseOffset]);
    r.openConversion = static_cast<std::uint8_t>(bytes[kOpenOffset]);
    r.saveConversion = static_cast<std::uint8_t>(bytes[kSaveOffset]);
    // A 515-byte file has no byte 515, so HTML5 reads as off. Any nonzero byte turns it on.
    r.html5 = bytes.size() > kHtml5Offset && bytes[kHtml5Offset] != 0;
    *record = std::move(r);
    return true;
}

int conversionCode(const ConversionChoice& choice) {
    // A cleared box gives 2 whatever entry the list shows.
    if (!choice.ticked) return 2;
    // The codes run opposite to the enum values: ticked with Windows1250 (enum 0) gives code 1,
    // and ticked with Iso88592 (enum 1) gives code 0.
    return choice.item == ConversionListItem::Windows1250 ? 1 : 0;
}

void applyConversionCode(int code, ConversionChoice* choice) {
    switch (code) {
    case 0:
        *choice = {true, ConversionListItem::Iso88592};
        break;
    case 1:
        *choice = {true, ConversionListItem::Windows1250};
        break;
    // Only the box is cleared; the item stays, so the list reopens on its last entry.
    case 2:
        choice->ticked = false;
        break;
    // An unknown code, such as 7 from a damaged file, leaves the field as it was.
    default:
        break;
    }
}

ProgramOptionsForm initialProgramOptionsForm(const QString& homeDirectory) {
    ProgramOptionsForm form;
    form.browserPath = "/usr/bin/xdg-open";
    // cleanPath removes the doubled separator: a home of "/home/u/" gives "/home/u//public_html",
    // which becomes "/home/u/public_html".
    form.documentRoot = toWin1250(QDir::cleanPath(homeDirectory + QStringLiteral("/public_html")));
    return form;
}

ProgramOptionsForm initialProgramOptionsForm() {
    return initialProgramOptionsForm(QDir::homePath());
}

void fillProgramOptionsForm(const ProgramOptionsRecord& record, ProgramOptionsForm* form) {
    form->browserPath = record.browserPath;
    form->documentRoot = record.documentRoot;
    // Any nonzero byte selects lower case, not just 1.
    form->lowerCaseTags = record.tagCase != 0;
    applyConversionCode(record.openConversion, &form->onOpen);
    applyConversionCode(record.saveConversion, &form->onSave);
    form->html5 = record.html5;
}

ProgramOptionsRecord recordFromForm(const ProgramOptionsForm& form) {
    ProgramOptionsRecord r;
    // The texts are already Windows-1250, one byte per character, so cutting at 255 bytes keeps
    // 255 characters.
    r.browserPath = form.browserPath.substr(0, kProgramOptionsTextCapacity);
    r.documentRoot = form.documentRoot.substr(0, kProgramOptionsTextCapacity);
    r.tagCase = form.lowerCaseTags ? 1 : 0;
    r.openConversion = static_cast<std::uint8_t>(conversionCode(form.onOpen));
    r.saveConversion = static_cast<std::uint8_t>(conversionCode(form.onSave));
    r.html5 = form.html5;
    return r;
}

PublishedProgramOptions publishProgramOptions(const ProgramOptionsForm& form) {
    return {form.browserPath,
            form.documentRoot,
            form.lowerCaseTags,
            conversionCode(form.onOpen),
            conversionCode(form.onSave),
            form.html5};
}

QString missingProgramOptionsMessage() {
    return QStringLiteral(
        "Brak głównego pliku konfiguracyjnego!\rPrzywracam ustawienia domyślne...\rWykonano.");
}

bool readProgramOptions(const QString& path, ProgramOptionsRecord* record, QString* error) {
    std::string bytes;
    // readFileBytes fills *error itself when the read fails.
    if (!readFileBytes(path, &bytes, error)) return false;
    if (!decodeProgramOptions(bytes, record)) {
        // The error is written only when the caller passed somewhere to put it.
        if (error)
            *error = QStringLiteral("Nie można odczytać pliku %1.\nOdczyt poza końcem pliku.")
                         .arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

bool writeProgramOptions(const QString& path, const ProgramOptionsRecord& record, QString* error) {
    return writeFileAtomically(path, encodeProgramOptions(record), error);
}

ProgramOptionsLoadResult loadProgramOptions(const QString& path, ProgramOptionsForm* form) {
    ProgramOptionsLoadResult result;
    // An existing file is never rewritten here, so a file that is unreadable or too short stays on
    // disk as it is and the error is reported.
    if (QFileInfo::exists(path)) {
        ProgramOptionsRecord record;
        if (readProgramOptions(path, &record, &result.error)) {
            fillProgramOptionsForm(record, form);
            result.loaded = true;
        }
        return result;
    }
    result.message = missingProgramOptionsMessage();
    // The record comes from the fields as they stand, but both conversions are forced to 2. The
    // form itself is not changed.
    ProgramOptionsRecord record = recordFromForm(*form);
    record.openConversion = 2;
    record.saveConversion = 2;
    // recreated reflects whether the write succeeded. When it fails, result.error is set and ok()
    // returns false.
    result.recreated = writeProgramOptions(path, record, &result.error);
    return result;
}

bool saveProgramOptions(const QString& path, const ProgramOptionsForm& form, QString* error) {
    return writeProgramOptions(path, recordFromForm(form), error);
}

} // namespace wertan
