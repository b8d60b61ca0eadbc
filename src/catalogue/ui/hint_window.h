#pragma once
// The "Podpowiedzi PHP" window: a small web view of its own showing the manual page of the word at
// the caret, with "Wstecz". Editor pages reach it through HintLookup while it is shown. The view
// (and with it the web engine) is made when the window is first shown; when the engine cannot be
// loaded, the window says why in its place.
#include "catalogue/hint_pages.h"
#include "catalogue/ui/dockable_tool_window.h"
#include "editor/hint_trigger.h"

class QLabel;
class QPushButton;

namespace wertan {

class ProgramPaths;
class WebView;

class HintWindow : public DockableToolWindow, public HintLookup {
    Q_OBJECT
public:
    HintWindow(const ProgramPaths& paths, QWidget* dockingArea, QWidget* owner);
    ~HintWindow() override;

    bool hintsVisible() const override { return isVisible(); }
    // Loads the manual page of the word, unless it is the word looked up last or has no page.
    void showHint(const std::string& word) override;
    const std::string& lastHintWord() const { return pages_.lastHintWord(); }

    // The web view, made now if it was not yet; null when the web engine cannot be loaded.
    WebView* view();
    QPushButton* backButton() const { return back_; }
    // Why the window shows no page (the module's loading error); empty while it can show pages.
    QString unavailableText() const;

signals:
    // A page was asked to load (the file of the manual page).
    void pageRequested(const QString& path);
    // A page finished loading (ok: it arrived).
    void loadFinished(bool ok);

protected:
    void showEvent(QShowEvent* event) override;

private:
    const ProgramPaths& paths_;
    HintPages pages_;
    WebView* view_ = nullptr;
    QLabel* unavailable_ = nullptr;
    QPushButton* back_;
};

} // namespace wertan
