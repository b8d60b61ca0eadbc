/*
 * Splits a hint at its first bar, for Qt strings and string views alike; the view forms return
 * views into the hint, so the hint must outlive them.
 */
#include "text/hint_text.h"

namespace wertan {

QString shortHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QString longHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

std::string_view shortHint(std::string_view hint) {
    // Without a bar find gives npos, and substr(0, npos) is the whole view, so no branch is
    // needed.
    return hint.substr(0, hint.find('|'));
}

std::string_view longHint(std::string_view hint) {
    const std::size_t bar = hint.find('|');
    return bar == std::string_view::npos ? hint : hint.substr(bar + 1);
}

} // namespace wertan
