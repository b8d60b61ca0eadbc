/*
 * Holds document text as UTF-8 with line positions. line() works for any TextBuffer through
 * lineStart() and lineCount(). PlainTextBuffer keeps a byte string and a sorted vector of line
 * start offsets that always begins with 0. replace() repairs that vector around the edit only,
 * while reset() rebuilds it; both report the change to the listener after the index is current.
 */
#include "documents/text_buffer.h"

#include <algorithm>

namespace wertan {

TextBuffer::~TextBuffer() = default;

std::string TextBuffer::line(int line) const {
    if (line < 0 || line >= lineCount()) return {};
    const std::string_view text = utf8();
    const long start = lineStart(line);
    // The line runs to the next line's start, or to the end of the text for the last line.
    long end = line + 1 < lineCount() ? lineStart(line + 1) : long(text.size());
    // One line end only: "\r\n", "\n" or "\r".
    if (end > start && (text[end - 1] == '\n' || text[end - 1] == '\r')) {
        // Example: "ab\r\n" gives start 0 and end 4; bytes 3 and 2 are "\n" and "\r", so end
        // becomes 2 and the result is "ab". The end - 2 >= start test keeps the check from
        // reaching into the previous line.
        const bool crlf = text[end - 1] == '\n' && end - 2 >= start && text[end - 2] == '\r';
        end -= crlf ? 2 : 1;
    }
    return std::string(text.substr(start, end - start));
}

// Even empty text has one line, starting at 0.
PlainTextBuffer::PlainTextBuffer() : lineStarts_{0} {}

PlainTextBuffer::PlainTextBuffer(std::string_view utf8) : text_(utf8), lineStarts_{0} {
    indexLines();
}

long PlainTextBuffer::lineStart(int line) const {
    if (line <= 0) return 0;
    if (line >= lineCount()) return length();
    return lineStarts_[line];
}

int PlainTextBuffer::lineAt(long position) const {
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), std::max(0L, position));
    return int(after - lineStarts_.begin()) - 1;
}

void PlainTextBuffer::replace(long start, long length, std::string_view utf8) {
    // this-> is needed because the parameter shadows length(); the second clamp uses the already
    // clamped start.
    start = std::clamp(start, 0L, this->length());
    length = std::clamp(length, 0L, this->length() - start);
    const long end = start + length;
    const long added = long(utf8.size());
    text_.replace(std::size_t(start), std::size_t(length), utf8);
    // Line starts before the change stay; those after it move by the change's length. The
    // characters around the change are read again: a "\r\n" may have been split or joined there.
    std::vector<long> starts(lineStarts_.begin(),
                             std::lower_bound(lineStarts_.begin(), lineStarts_.end(), start));
    if (starts.empty()) starts.push_back(0);
    // The scan begins one byte early because a "\r" just before the change may have gained or lost
    // a following "\n".
    const long last = std::min(start + added, this->length() - 1);
    for (long i = std::max(0L, start - 1); i <= last; ++i)
        if (endsLineAt(i)) starts.push_back(i + 1);
    // Old starts above end + 1 are shifted. Example: "a\nb\nc" {0,2,4} with "xy" inserted at 0
    // scans "xya", finds nothing, then shifts 2 and 4 to 4 and 6, giving {0,4,6}.
    for (auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), end + 1); it != lineStarts_.end();
         ++it)
        starts.push_back(*it + added - length);
    lineStarts_ = std::move(starts);
    reportChange(start, length, added);
}

bool PlainTextBuffer::endsLineAt(long i) const {
    const char c = text_[std::size_t(i)];
    // A "\r\n" pair ends its line at the "\n" only; a "\r" as the last byte ends a line.
    return c == '\n' ||
           (c == '\r' && (std::size_t(i) + 1 >= text_.size() || text_[std::size_t(i) + 1] != '\n'));
}

void PlainTextBuffer::reset(std::string_view utf8) {
    const long old = length();
    text_.assign(utf8);
    indexLines();
    // A reset is reported as the whole old text replaced at position 0.
    reportChange(0, old, length());
}

void PlainTextBuffer::indexLines() {
    lineStarts_.assign(1, 0);
    for (long i = 0; i < length(); ++i)
        if (endsLineAt(i)) lineStarts_.push_back(i + 1);
}

} // namespace wertan
