#pragma once
// The text of one document, as UTF-8 bytes, the way the editor holds it. A document owns one; the
// editor component's own document is one kind (its views attach to it), a plain byte string is
// another (documents read by tools and tests, with no editor at all). Readers take the text, its
// lines and its length without knowing which kind they read.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wertan {

class TextBuffer {
public:
    virtual ~TextBuffer();

    // The length of the text in bytes.
    virtual long length() const = 0;
    // The whole text. The view stays valid until the text is next changed.
    virtual std::string_view utf8() const = 0;
    // Lines are counted from 0; the last line has no line end (and may be empty).
    virtual int lineCount() const = 0;
    // The byte position where a line starts; the text's length for a line past the last.
    virtual long lineStart(int line) const = 0;
    // The 0-based line that holds a byte position.
    virtual int lineAt(long position) const = 0;
    // A line's text without its line end ("\n", "\r\n" or "\r").
    std::string line(int line) const;

    // Replaces `length` bytes at `start` with new bytes, as one step that undo takes back where the
    // text keeps an undo history. Out-of-range arguments are clamped to the text.
    virtual void replace(long start, long length, std::string_view utf8) = 0;
    // Replaces the whole text without an undo step (a document being loaded).
    virtual void reset(std::string_view utf8) = 0;
    // The text as it stands is the saved one: where the text keeps an undo history, undoing back to
    // here shows it unchanged again.
    virtual void markSavePoint() {}

    // Every change of the text is reported once, after it was made: `removed` bytes at `position`
    // were replaced by `added` bytes. A reset reports the whole text replaced. The document that
    // owns the buffer listens; there is one listener.
    using ChangeListener = std::function<void(long position, long removed, long added)>;
    void setChangeListener(ChangeListener listener) { listener_ = std::move(listener); }
    // A buffer that hears of a change before it is made reports it later; this reports a change
    // made and not yet reported now.
    virtual void reportPendingChange() const {}

protected:
    void reportChange(long position, long removed, long added) const {
        if (listener_) listener_(position, removed, added);
    }

private:
    ChangeListener listener_;
};

// The text in a byte string of its own, with the start of each line kept up to date. Documents
// without an editor hold their text in one.
class PlainTextBuffer : public TextBuffer {
public:
    PlainTextBuffer();
    explicit PlainTextBuffer(std::string_view utf8);

    long length() const override { return long(text_.size()); }
    std::string_view utf8() const override { return text_; }
    int lineCount() const override { return int(lineStarts_.size()); }
    long lineStart(int line) const override;
    int lineAt(long position) const override;
    void replace(long start, long length, std::string_view utf8) override;
    void reset(std::string_view utf8) override;

private:
    void indexLines();
    // Whether the byte at i ends a line ("\n", or "\r" not followed by "\n").
    bool endsLineAt(long i) const;

    std::string text_;
    std::vector<long> lineStarts_;
};

} // namespace wertan
