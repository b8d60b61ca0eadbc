#include "search/text_matcher.h"

#include "text/text_format.h"
#include "text/utf8_case.h"
#include "text/win1250.h"

#include <QChar>

#include <array>
#include <cstring>

namespace wertan::search {

namespace {

unsigned char lowerAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool isWordByte(unsigned char b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' ||
           b >= 0x80;
}

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// How common a byte is in source code: the byte the search looks for first is the rarest one of the
// pattern, so a pass over a file stops at few places that do not match.
constexpr std::string_view kCommonBytes = " \n\tetaoinsrlcdhupm$();=>-'\",._fgybwv[]{}/*k0123456789xjqz";

int commonness(unsigned char b) {
    const std::size_t at = kCommonBytes.find(char(lowerAscii(b)));
    return at == std::string_view::npos ? -1 : int(kCommonBytes.size() - at);
}

// A UTF-8 text as a QString, with the byte offset of every UTF-16 position (one more at the end), so
// the matches of a regular expression map back to the bytes. A byte that is no UTF-8 becomes U+FFFD.
QString decodeWithOffsets(std::string_view text, std::vector<std::uint32_t>* offsets) {
    QString out;
    out.reserve(qsizetype(text.size()));
    offsets->clear();
    offsets->reserve(text.size() + 1);
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        std::size_t length = decodeUtf8(text, at, &code);
        if (length == 0) {
            code = 0xFFFD;
            length = 1;
        }
        if (QChar::requiresSurrogates(code)) {
            out.append(QChar(QChar::highSurrogate(code)));
            out.append(QChar(QChar::lowSurrogate(code)));
            offsets->push_back(std::uint32_t(at));
            offsets->push_back(std::uint32_t(at));
        } else {
            out.append(QChar(char16_t(code)));
            offsets->push_back(std::uint32_t(at));
        }
        at += length;
    }
    offsets->push_back(std::uint32_t(text.size()));
    return out;
}

// Finds a needle's bytes by its rarest byte: memchr runs to each place that byte stands (both
// cases of a letter when case is ignored), and the needle is compared around it.
class BytePattern {
public:
    BytePattern(std::string_view needle, bool foldAscii) : needle_(needle), fold_(foldAscii) {
        int best = 1 << 30;
        for (std::size_t i = 0; i < needle.size(); ++i) {
            const auto b = static_cast<unsigned char>(needle[i]);
            const bool letter = fold_ && (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
            // A letter whose case is ignored costs two passes.
            const int cost = commonness(b) * 2 + (letter ? 40 : 0);
            if (cost < best) {
                best = cost;
                anchor_ = i;
            }
        }
        const auto a = static_cast<unsigned char>(needle[anchor_]);
        first_ = fold_ ? lowerAscii(a) : a;
        second_ = fold_ && first_ >= 'a' && first_ <= 'z' ? static_cast<unsigned char>(first_ - 32) : first_;
    }

    // The first place at or after `from` where the needle stands (as a whole word when asked).
    std::size_t find(std::string_view text, std::size_t from, bool wholeWords) const {
        const std::size_t n = needle_.size();
        if (n == 0 || text.size() < n) return std::string_view::npos;
        const std::size_t last = text.size() - n; // the last start
        const char* base = text.data();
        std::size_t at = from + anchor_; // where the anchor byte is looked for
        const std::size_t end = last + anchor_ + 1;
        std::size_t nextFirst = 0, nextSecond = 0;
        bool haveFirst = false, haveSecond = second_ == first_;
        while (at < end) {
            if (!haveFirst || nextFirst < at) {
                const void* hit = std::memchr(base + at, first_, end - at);
                nextFirst = hit ? std::size_t(static_cast<const char*>(hit) - base) : end;
                haveFirst = true;
            }
            std::size_t candidate = nextFirst;
            if (second_ != first_) {
                if (!haveSecond || nextSecond < at) {
                    const void* hit = std::memchr(base + at, second_, end - at);
                    nextSecond = hit ? std::size_t(static_cast<const char*>(hit) - base) : end;
                    haveSecond = true;
                }
                candidate = std::min(candidate, nextSecond);
            }
            if (candidate >= end) return std::string_view::npos;
            const std::size_t start = candidate - anchor_;
            if (matchesAt(text, start) && (!wholeWords || isWholeWordAt(text, start, start + n)))
                return start;
            at = candidate + 1;
        }
        return std::string_view::npos;
    }

private:
    bool matchesAt(std::string_view text, std::size_t start) const {
        if (!fold_) return std::memcmp(text.data() + start, needle_.data(), needle_.size()) == 0;
        for (std::size_t i = 0; i < needle_.size(); ++i)
            if (lowerAscii(static_cast<unsigned char>(text[start + i])) !=
                static_cast<unsigned char>(needle_[i]))
                return false;
        return true;
    }

    std::string_view needle_;
    bool fold_;
    std::size_t anchor_ = 0;
    unsigned char first_ = 0;
    unsigned char second_ = 0;
};

} // namespace

bool isWholeWordAt(std::string_view text, std::size_t start, std::size_t end) {
    if (start > 0 && isWordByte(static_cast<unsigned char>(text[start - 1]))) return false;
    return end >= text.size() || !isWordByte(static_cast<unsigned char>(text[end]));
}

std::string foldCase(std::string_view utf8) {
    return foldUtf8Case(utf8);
}

std::optional<TextMatcher> TextMatcher::make(const MatchOptions& options, QString* error) {
    if (options.pattern.empty()) {
        if (error) *error = QStringLiteral("Wpisz tekst, którego szukasz.");
        return std::nullopt;
    }
    TextMatcher matcher;
    matcher.options_ = options;
    if (options.regularExpression) {
        QString pattern = QString::fromUtf8(options.pattern);
        // Whole words: no word character (as the single-document search counts them) just before
        // or after the match.
        if (options.wholeWords)
            pattern = QStringLiteral(
                          "(?<![A-Za-z0-9_\\x{80}-\\x{10FFFF}])(?:%1)(?![A-Za-z0-9_\\x{80}-\\x{10FFFF}])")
                          .arg(pattern);
        QRegularExpression::PatternOptions flags =
            QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;
        if (!options.matchCase) flags |= QRegularExpression::CaseInsensitiveOption;
        matcher.regex_ = QRegularExpression(pattern, flags);
        if (!matcher.regex_.isValid()) {
            if (error)
                *error = QStringLiteral("Błędne wyrażenie regularne: %1 (w znaku %2).")
                             .arg(matcher.regex_.errorString())
                             .arg(matcher.regex_.patternErrorOffset() + 1);
            return std::nullopt;
        }
        matcher.regex_.optimize();
        return matcher;
    }
    matcher.asciiNeedle_ = isAscii(options.pattern);
    if (options.matchCase) {
        matcher.needle_ = options.pattern;
    } else if (matcher.asciiNeedle_) {
        matcher.needle_.reserve(options.pattern.size());
        for (const char c : options.pattern)
            matcher.needle_.push_back(char(lowerAscii(static_cast<unsigned char>(c))));
    } else {
        matcher.needle_ = foldCase(options.pattern);
    }
    if (!matcher.asciiNeedle_) {
        std::size_t lost = 0;
        std::string win1250 = utf8ToWin1250(options.pattern, &lost);
        if (lost == 0) matcher.needleWin1250_ = std::move(win1250);
    }
    return matcher;
}

std::vector<TextMatch> TextMatcher::findAll(std::string_view utf8, bool withReplacements) const {
    return options_.regularExpression ? findRegex(utf8, withReplacements) : findPlain(utf8, withReplacements);
}

std::vector<TextMatch> TextMatcher::findPlain(std::string_view utf8, bool withReplacements) const {
    std::vector<TextMatch> matches;
    // Letters beyond ASCII with case ignored: both sides folded; folding keeps every offset.
    std::string folded;
    std::string_view text = utf8;
    if (!options_.matchCase && !asciiNeedle_) {
        folded = foldCase(utf8);
        text = folded;
    }
    const BytePattern pattern(needle_, !options_.matchCase && asciiNeedle_);
    for (std::size_t at = pattern.find(text, 0, options_.wholeWords); at != std::string_view::npos;
         at = pattern.find(text, at + needle_.size(), options_.wholeWords)) {
        TextMatch match{at, at + needle_.size(), {}};
        if (withReplacements) match.replacement = options_.replacement;
        matches.push_back(std::move(match));
    }
    return matches;
}

std::vector<TextMatch> TextMatcher::findRegex(std::string_view utf8, bool withReplacements) const {
    std::vector<TextMatch> matches;
    std::vector<std::uint32_t> offsets;
    const QString text = decodeWithOffsets(utf8, &offsets);
    QRegularExpressionMatchIterator it = regex_.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength() == 0) continue;
        TextMatch match{offsets[std::size_t(m.capturedStart())], offsets[std::size_t(m.capturedEnd())], {}};
        if (withReplacements) match.replacement = expandReplacement(m);
        matches.push_back(std::move(match));
    }
    return matches;
}

// \N and $N (a digit) stand for the text of group N; everything else is taken as it is, so a PHP
// variable ($nazwa) or a namespace (App\Model) in the replacement stays what it is.
std::string TextMatcher::expandReplacement(const QRegularExpressionMatch& match) const {
    const std::string_view text = options_.replacement;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '\\' || c == '$') && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') {
            const int group = text[i + 1] - '0';
            if (group <= match.lastCapturedIndex()) out += match.captured(group).toStdString();
            ++i;
            continue;
        }
        out.push_back(c);
    }
    return out;
}

bool TextMatcher::mayMatchBytes(std::string_view file) const {
    if (options_.regularExpression) return true;
    // The byte order mark is no text: a word at the start of the file is a whole word.
    const std::string_view bytes = withoutUtf8Mark(file);
    if (asciiNeedle_) {
        // ASCII bytes mean the same in UTF-8 and in Windows-1250, and no byte of a character beyond
        // ASCII is an ASCII byte in either, so the raw bytes are searched as they are.
        const BytePattern pattern(needle_, !options_.matchCase);
        return pattern.find(bytes, 0, options_.wholeWords) != std::string_view::npos;
    }
    if (!options_.matchCase) return true;
    if (BytePattern(needle_, false).find(bytes, 0, options_.wholeWords) != std::string_view::npos)
        return true;
    return !needleWin1250_.empty() &&
           BytePattern(needleWin1250_, false).find(bytes, 0, options_.wholeWords) != std::string_view::npos;
}

} // namespace wertan::search
