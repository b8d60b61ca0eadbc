#pragma once
// Where the object lines of an inserted class go: a page may end in HTML, where PHP code would be
// printed as text, or inside an open PHP block. Pure functions of the document's bytes.
#include <string>
#include <string_view>
#include <vector>

namespace wertan {

// True when the end of the text lies inside a PHP block: an opening "<?php", "<?=" or short
// "<?" mark not closed by "?>" outside a string or a comment. Strings, comments (a line comment
// ends at "?>" as PHP ends it) and heredoc texts are skipped, so a "?>" inside them closes nothing.
bool endsInsidePhp(std::string_view text);

// The object lines as they are appended: unchanged when the document ends inside PHP, otherwise
// wrapped in a "<?php" line before and a "?>" line after.
std::vector<std::string> objectBlock(const std::vector<std::string>& objectLines, bool documentEndsInPhp);

} // namespace wertan
