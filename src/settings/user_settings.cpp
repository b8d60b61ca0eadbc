/*
 * CurrentSettings holds a single UserSettings snapshot and emits changed only when a replacement
 * differs from it. Two free functions give the default document root and the default test address.
 */
#include "settings/user_settings.h"

#include <QDir>

namespace wertan {

CurrentSettings::CurrentSettings(UserSettings initial, QObject* parent)
    : QObject(parent), values_(std::move(initial)) {}

void CurrentSettings::replace(const UserSettings& next) {
    // The defaulted == compares every field, so an edit that changes nothing emits no signal.
    if (next == values_) return;
    values_ = next;
    emit changed();
}

void CurrentSettings::change(const std::function<void(UserSettings&)>& edit) {
    // edit works on a copy, and values_ changes only inside replace, after edit has returned.
    UserSettings next = values_;
    edit(next);
    replace(next);
}

QString defaultDocumentRoot() {
    // homePath has no trailing slash: "/home/u" gives "/home/u/public_html/".
    return QDir::homePath() + QStringLiteral("/public_html/");
}

QString defaultTestUrl() {
    return QStringLiteral("http://localhost:8000/index.php3");
}

} // namespace wertan
