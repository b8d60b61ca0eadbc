#pragma once
// Bytes that background work keeps while the program goes on: either a byte array of their own or
// a copy of a document's text shared with the other readers of the same revision (the index, the
// diagnostics, the change marks), so that a pause in the typing copies a large text once, not once
// per reader.
#include <QByteArray>
#include <memory>
#include <string>
#include <string_view>

namespace wertan {

class SharedText {
public:
    SharedText() = default;
    SharedText(QByteArray bytes) : bytes_(std::move(bytes)) {}
    SharedText(const char* bytes) : bytes_(bytes) {}
    SharedText(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
    SharedText(std::shared_ptr<const std::string> text) : text_(std::move(text)) {}

    std::string_view view() const {
        if (text_) return *text_;
        return {bytes_.constData(), std::size_t(bytes_.size())};
    }

private:
    QByteArray bytes_;
    std::shared_ptr<const std::string> text_;
};

} // namespace wertan
