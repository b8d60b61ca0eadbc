/*
 * Asks a Prompts a question without blocking the caller. A prompts object that implements
 * LaterQuestions handles the question itself. Any other is asked through its waiting call from a
 * zero-time timer, so the call runs from the event loop, after the caller has returned.
 */
#include "platform/later_questions.h"

#include <QTimer>

#include <memory>

namespace wertan {

LaterQuestions::Withdraw confirmLater(Prompts& prompts, const QString& text, Buttons buttons,
                                      std::function<void(Answer)> answered) {
    if (auto* later = dynamic_cast<LaterQuestions*>(&prompts))
        return later->confirmLater(text, buttons, std::move(answered));
    // The flag is shared by the timer and the returned Withdraw. It is checked before asking,
    // which skips the box entirely, and again after the waiting call returns, which drops an
    // answer withdrawn while the box was open. prompts is captured by reference and must outlive
    // the timer.
    auto live = std::make_shared<bool>(true);
    QTimer::singleShot(0, [&prompts, live, text, buttons, answered = std::move(answered)] {
        if (!*live) return;
        const Answer answer = prompts.confirm(text, buttons);
        if (*live) answered(answer);
    });
    return [live] { *live = false; };
}

LaterQuestions::Withdraw inputSecretLater(Prompts& prompts, const QString& title, const QString& prompt,
                                          std::function<void(std::optional<QString>)> answered) {
    if (auto* later = dynamic_cast<LaterQuestions*>(&prompts))
        return later->inputSecretLater(title, prompt, std::move(answered));
    auto live = std::make_shared<bool>(true);
    QTimer::singleShot(0, [&prompts, live, title, prompt, answered = std::move(answered)] {
        if (!*live) return;
        std::optional<QString> answer = prompts.inputSecret(title, prompt);
        if (*live) answered(std::move(answer));
    });
    return [live] { *live = false; };
}

} // namespace wertan
