#include "platform/prompts.h"

#include <QTimer>

#include <memory>

namespace wertan {

QStringList qtNameFilters(const QString& systemFilter) {
    QStringList result;
    const QStringList parts = systemFilter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QLatin1Char(','), QLatin1Char(' '));
        QString description = parts[i].trimmed();
        // Qt reads the patterns from the last parentheses; keep the description's own text.
        result << description + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
    }
    return result;
}

Prompts::Withdraw Prompts::confirmLater(const QString& text, Buttons buttons,
                                        std::function<void(Answer)> answered) {
    auto live = std::make_shared<bool>(true);
    QTimer::singleShot(0, [this, live, text, buttons, answered = std::move(answered)] {
        if (!*live) return;
        const Answer answer = confirm(text, buttons);
        if (*live) answered(answer);
    });
    return [live] { *live = false; };
}

Prompts::Withdraw Prompts::inputSecretLater(const QString& title, const QString& prompt,
                                            std::function<void(std::optional<QString>)> answered) {
    auto live = std::make_shared<bool>(true);
    QTimer::singleShot(0, [this, live, title, prompt, answered = std::move(answered)] {
        if (!*live) return;
        std::optional<QString> answer = inputSecret(title, prompt);
        if (*live) answered(std::move(answer));
    });
    return [live] { *live = false; };
}

} // namespace wertan
