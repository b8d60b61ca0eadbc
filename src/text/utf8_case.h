#pragma once
// UTF-8 code points one at a time, and letter case folded without changing a text's length.
#include <cstddef>
#include <string>
#include <string_view>

namespace wertan {

// The length of the UTF-8 sequence at `at` (1 for ASCII) and its code point; 0 when the bytes there
// are no UTF-8.
std::size_t decodeUtf8(std::string_view text, std::size_t at, char32_t* code);
// Appends a code point as UTF-8.
void appendUtf8(char32_t code, std::string* out);
// The text with every letter in lower case, Polish ones too, byte for byte as long as the text: a
// letter whose other case takes another number of bytes, and bytes that are no UTF-8, stay as they
// are, so offsets into the folded text are offsets into the text.
std::string foldUtf8Case(std::string_view text);

} // namespace wertan
