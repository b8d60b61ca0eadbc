#pragma once
// Questions asked without waiting, for callers that must not stop the event loop (a connection
// waiting for the user's trust or a key's passphrase): the box opens and the call returns at once;
// the answer comes later, from the event loop. Prompts that can open such boxes implement this
// beside Prompts; the free functions ask any Prompts so.
#include "platform/prompts.h"

#include <functional>
#include <optional>

namespace wertan {

class LaterQuestions {
public:
    // Closes the box of a question: its answer never comes.
    using Withdraw = std::function<void()>;
    virtual ~LaterQuestions() = default;
    // answered gets the answer, Cancel when the box is closed.
    virtual Withdraw confirmLater(const QString& text, Buttons buttons,
                                  std::function<void(Answer)> answered) = 0;
    // answered gets the text, nothing when the user cancels.
    virtual Withdraw inputSecretLater(const QString& title, const QString& prompt,
                                      std::function<void(std::optional<QString>)> answered) = 0;
};

// Through the prompts' own boxes that do not wait when they have them; otherwise through their
// waiting calls, made from the event loop (never from inside the caller).
LaterQuestions::Withdraw confirmLater(Prompts& prompts, const QString& text, Buttons buttons,
                                      std::function<void(Answer)> answered);
LaterQuestions::Withdraw inputSecretLater(Prompts& prompts, const QString& title, const QString& prompt,
                                          std::function<void(std::optional<QString>)> answered);

} // namespace wertan
