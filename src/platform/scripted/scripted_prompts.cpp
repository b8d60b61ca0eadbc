/*
 * Answers prompts from a queue of scripted replies and records every question asked, so tests can
 * check both. take() pops the next reply; a missing or mistyped reply is noted in unexpected_ and
 * treated as cancelled. The Later questions answer through hold(), either straight from the event
 * loop or, in holding mode, only when the test calls answerHeld(), which fires one held question
 * at a time.
 */
#include "platform/scripted/scripted_prompts.h"

#include <QTimer>

namespace wertan {

// Replies are used in order, whichever prompt asks. A monostate reply stands for cancelling, and a
// reply of another type is still used up and reported.
template <typename T> std::optional<T> ScriptedPrompts::take(const QString& what) {
    if (replies_.empty()) {
        unexpected_ << what;
        return std::nullopt;
    }
    Reply reply = replies_.front();
    replies_.pop_front();
    if (std::holds_alternative<std::monostate>(reply)) return std::nullopt;
    if (auto* value = std::get_if<T>(&reply)) return *value;
    unexpected_ << QStringLiteral("wrong kind of answer for: ") + what;
    return std::nullopt;
}

QStringList ScriptedPrompts::askedTexts(AskedPrompt::Kind kind) const {
    QStringList result;
    for (const auto& a : asked_)
        if (a.kind == kind) result << a.text;
    return result;
}

// Drops held questions without answering them, along with the queued replies and all the records.
void ScriptedPrompts::clear() {
    held_.clear();
    replies_.clear();
    asked_.clear();
    unexpected_.clear();
    confirmCaptions_.clear();
}

LaterQuestions::Withdraw ScriptedPrompts::hold(std::function<void()> answer) {
    // The flag is shared by the withdraw function and the pending answer: once the question is
    // withdrawn, its answer is dropped, whether it is held or already queued on the event loop.
    auto live = std::make_shared<bool>(true);
    if (holding_)
        held_.push_back({live, std::move(answer)});
    else
        QTimer::singleShot(0, [live, answer = std::move(answer)] {
            if (*live) answer();
        });
    return [live] { *live = false; };
}

bool ScriptedPrompts::answerHeld() {
    while (!held_.empty()) {
        Held question = std::move(held_.front());
        held_.pop_front();
        if (!*question.live) continue; // withdrawn meanwhile
        // Each call answers only the first live question, and the result tells the test whether
        // one was left.
        question.answer();
        return true;
    }
    return false;
}

LaterQuestions::Withdraw ScriptedPrompts::confirmLater(const QString& text, Buttons buttons,
                                                       std::function<void(Answer)> answered) {
    asked_.push_back({AskedPrompt::Kind::Confirm, text, {}, buttons});
    if (!holding_) {
        // The answer is taken now, in the order of the questions, and comes from the event loop.
        const Answer answer = take<Answer>(text).value_or(Answer::Cancel);
        return hold([answer, answered = std::move(answered)] { answered(answer); });
    }
    // In holding mode the reply is taken when the test answers, so replies follow the order of
    // answering instead of the order of asking.
    return hold([this, text, answered = std::move(answered)] {
        answered(take<Answer>(text).value_or(Answer::Cancel));
    });
}

LaterQuestions::Withdraw
ScriptedPrompts::inputSecretLater(const QString& title, const QString& prompt,
                                  std::function<void(std::optional<QString>)> answered) {
    asked_.push_back({AskedPrompt::Kind::InputSecret, prompt, {}, {}});
    if (!holding_) {
        // The title, not the prompt, names the question in unexpected_ when no reply fits.
        std::optional<QString> answer = take<QString>(title);
        return hold([answer, answered = std::move(answered)] { answered(answer); });
    }
    return hold([this, title, answered = std::move(answered)] { answered(take<QString>(title)); });
}

void ScriptedPrompts::message(const QString& text) {
    asked_.push_back({AskedPrompt::Kind::Message, text, {}, {}});
}

void ScriptedPrompts::error(const QString& text) {
    asked_.push_back({AskedPrompt::Kind::Error, text, {}, {}});
}

Answer ScriptedPrompts::confirm(const QString& text, Buttons buttons) {
    asked_.push_back({AskedPrompt::Kind::Confirm, text, {}, buttons});
    // No scripted reply, or a cancelling one, answers Cancel.
    return take<Answer>(text).value_or(Answer::Cancel);
}

Answer ScriptedPrompts::confirmWithCaption(const QString& caption, const QString& text, Buttons buttons) {
    // The caption is recorded on its own, and the question itself is recorded by confirm like any
    // other.
    confirmCaptions_ << caption;
    return confirm(text, buttons);
}

QStringList ScriptedPrompts::openFiles(const FileDialogRequest& request) {
    asked_.push_back({AskedPrompt::Kind::OpenFiles, request.filter, request, {}});
    return take<QStringList>(QStringLiteral("open dialog")).value_or(QStringList{});
}

QString ScriptedPrompts::saveFile(const FileDialogRequest& request) {
    asked_.push_back({AskedPrompt::Kind::SaveFile, request.filter, request, {}});
    // The save dialog is scripted with a list, like the open dialog: its first entry is the chosen
    // name, and an empty list gives an empty name.
    if (auto files = take<QStringList>(QStringLiteral("save dialog"))) return files->value(0);
    return {};
}

QString ScriptedPrompts::chooseFolder(const QString& title, const QString&) {
    asked_.push_back({AskedPrompt::Kind::ChooseFolder, title, {}, {}});
    return take<QString>(title).value_or(QString{});
}

std::optional<QString> ScriptedPrompts::inputText(const QString& title, const QString& prompt,
                                                  const QString&) {
    asked_.push_back({AskedPrompt::Kind::InputText, prompt, {}, {}});
    return take<QString>(title);
}

std::optional<QString> ScriptedPrompts::inputSecret(const QString& title, const QString& prompt) {
    asked_.push_back({AskedPrompt::Kind::InputSecret, prompt, {}, {}});
    return take<QString>(title);
}

std::optional<std::uint32_t> ScriptedPrompts::chooseColor(std::uint32_t) {
    // The initial colour is not recorded; only the fact that the chooser was asked is recorded.
    asked_.push_back({AskedPrompt::Kind::ChooseColor, {}, {}, {}});
    return take<std::uint32_t>(QStringLiteral("colour dialog"));
}

std::optional<FontChoice> ScriptedPrompts::chooseFont(const FontChoice&) {
    asked_.push_back({AskedPrompt::Kind::ChooseFont, {}, {}, {}});
    return take<FontChoice>(QStringLiteral("font dialog"));
}

} // namespace wertan
