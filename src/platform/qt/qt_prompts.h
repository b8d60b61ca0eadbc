/*
 * Declares the Qt implementation of both the blocking prompts and the later questions; all of them
 * share one owner() choice for where their boxes appear.
 */
#pragma once
#include "platform/later_questions.h"
#include "platform/prompts.h"

class QWidget;

namespace wertan {

// Real Qt dialogs. The parent widget may be set after construction (the main window).
class QtPrompts : public Prompts, public LaterQuestions {
public:
    // This may be called at any time; dialogs opened afterwards fall back to this widget when no
    // modal dialog or active window qualifies.
    void setParent(QWidget* parent) { parent_ = parent; }
    void message(const QString& text) override;
    void error(const QString& text) override;
    Answer confirm(const QString& text, Buttons buttons) override;
    Answer confirmWithCaption(const QString& caption, const QString& text, Buttons buttons) override;
    QStringList openFiles(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;
    QString chooseFolder(const QString& title, const QString& start) override;
    std::optional<QString> inputSecret(const QString& title, const QString& prompt) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt,
                                     const QString& initial) override;
    std::optional<std::uint32_t> chooseColor(std::uint32_t initial) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    Withdraw confirmLater(const QString& text, Buttons buttons,
                          std::function<void(Answer)> answered) override;
    Withdraw inputSecretLater(const QString& title, const QString& prompt,
                              std::function<void(std::optional<QString>)> answered) override;

private:
    // Picks the widget each dialog opens over, and returns null when nothing qualifies and no
    // parent has been set.
    QWidget* owner() const;
    // The widget is not owned here and stays null until setParent is called.
    QWidget* parent_ = nullptr;
};

} // namespace wertan
