#pragma once
// Hints are written as "short|long": the short part is the tool tip, the long part the text of the
// status bar. A hint without a bar is both. Only the first bar divides; later ones belong to the
// long part.
#include <QString>
#include <string_view>

namespace wertan {

QString shortHint(const QString& hint);
QString longHint(const QString& hint);
std::string_view shortHint(std::string_view hint);
std::string_view longHint(std::string_view hint);

} // namespace wertan
