/*
 * Builds the dockable PHP hint window: a row with a back button above a web view that view()
 * creates on first show. showHint asks HintPages for the manual page of a word, emits
 * pageRequested with its path and loads it as a local file URL. If the web engine cannot make a
 * view, a label with the engine's load error takes its place and the back button is disabled.
 */
#include "catalogue/ui/hint_window.h"

#include "platform/program_paths.h"
#include "text/win1250.h"
#include "widgets/web_engine.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace wertan {

HintWindow::HintWindow(const ProgramPaths& paths, QWidget* dockingArea, QWidget* owner)
    : DockableToolWindow(QStringLiteral("Podpowiedzi PHP"), dockingArea, owner), paths_(paths),
      pages_([this](const std::string& relative) {
          // HintPages gets a check that a relative Win1250 path resolves to an existing file under
          // the program paths.
          return QFileInfo(paths_.file(fromWin1250(relative))).isFile();
      }) {
    setObjectName(QStringLiteral("HintWindow"));
    auto* row = new QHBoxLayout;
    back_ = new QPushButton(QStringLiteral("Wstecz"), this);
    back_->setObjectName(QStringLiteral("BtnBack"));
    back_->setToolTip(QStringLiteral("Wyświetla poprzednią stronę."));
    back_->setStatusTip(back_->toolTip());
    row->addWidget(back_);
    row->addStretch(1);
    body()->addLayout(row);
    connect(back_, &QPushButton::clicked, this, [this] {
        // Back does nothing while no view exists.
        if (view_) view_->back();
    });
    resize(320, 420);
}

HintWindow::~HintWindow() {
    // The view goes while the window its notices reach is still whole.
    if (view_) delete view_->widget();
}

void HintWindow::showEvent(QShowEvent* event) {
    DockableToolWindow::showEvent(event);
    view();
}

WebView* HintWindow::view() {
    // Either pointer being set means creation has already run. The view is returned, or null after
    // a failure, so a failing engine is not retried on every show.
    if (view_ || unavailable_) return view_;
    // A profile of its own that keeps nothing in a cache: an edited manual page shows as it is now.
    WebViewOptions options;
    options.profile = WebViewOptions::Profile::OwnWithoutCache;
    options.newWindowsInPlace = false;
    options.events.loadFinished = [this](bool ok) { emit loadFinished(ok); };
    view_ = web_engine::createView(options, this);
    if (!view_) {
        unavailable_ = new QLabel(web_engine::loadError(), this);
        unavailable_->setObjectName(QStringLiteral("HintUnavailable"));
        unavailable_->setWordWrap(true);
        unavailable_->setAlignment(Qt::AlignCenter);
        unavailable_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        body()->addWidget(unavailable_, 1);
        back_->setEnabled(false);
        return nullptr;
    }
    view_->widget()->setObjectName(QStringLiteral("HintBrowser"));
    body()->addWidget(view_->widget(), 1);
    return view_;
}

QString HintWindow::unavailableText() const {
    return unavailable_ ? unavailable_->text() : QString();
}

void HintWindow::showHint(const std::string& word) {
    const auto page = pages_.lookup(word);
    // A word with no page returns before anything is emitted or loaded.
    if (!page) return;
    const QString path = paths_.file(fromWin1250(*page));
    emit pageRequested(path);
    if (WebView* v = view()) v->load(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace wertan
