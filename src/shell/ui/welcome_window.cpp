/*
 * WelcomeWindow is a fixed-size splash frame. Its constructor places the date label in the
 * bottom-right corner and centres the window on the primary screen. paintEvent fills the frame's
 * contents with a gradient, strokes and title text, then lets QFrame draw its border.
 * WelcomeAwarePrompts wraps another Prompts object: every call first closes the welcome window if
 * it is still shown, then forwards its arguments to the inner prompts and returns their result.
 */
#include "shell/ui/welcome_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace wertan {

WelcomeWindow::WelcomeWindow(QWidget* parent)
    : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FormWelcome"));
    setFixedSize(529, 339);
    // The picture sits in a raised double border.
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setMidLineWidth(2);
    auto* date = new QLabel(QStringLiteral("Styczeń 2001"), this);
    date->setObjectName(QStringLiteral("LabelDate"));
    date->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent;"));
    date->adjustSize();
    // Placed from the label's adjusted size: 16 px in from the right edge and 12 px up from the
    // bottom.
    date->move(width() - date->width() - 16, height() - date->height() - 12);
    // With no primary screen the window stays wherever Qt places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void WelcomeWindow::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // contentsRect excludes the frame's border lines, so the painting stays inside them.
    const QRect area = contentsRect();
    QLinearGradient sky(area.topLeft(), area.bottomRight());
    sky.setColorAt(0.0, QColor(24, 40, 92));
    sky.setColorAt(0.6, QColor(54, 92, 160));
    sky.setColorAt(1.0, QColor(120, 40, 110));
    p.fillRect(area, sky);
    p.setRenderHint(QPainter::Antialiasing);
    // A few code-like strokes behind the title.
    p.setPen(QPen(QColor(255, 255, 255, 40), 6, Qt::SolidLine, Qt::RoundCap));
    // Nine strokes, 28 px apart, starting 40 px below the top. The start x cycles through 30, 54
    // and 78, and the end x is 140 plus (i*37 mod 180). For i = 5 that gives a start of 78 and an
    // end of 140 + 5 = 145.
    for (int i = 0; i < 9; ++i) {
        const int y = area.top() + 40 + i * 28;
        p.drawLine(area.left() + 30 + (i % 3) * 24, y, area.left() + 140 + ((i * 37) % 180), y);
    }
    QFont title = font();
    title.setPixelSize(56);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    // Raising the rectangle's top by 30 px centres the title above the middle, while the
    // subtitle's rectangle, lowered by 70 px, puts it below.
    p.drawText(area.adjusted(0, -30, 0, 0), Qt::AlignCenter, QStringLiteral("Wertan PHP"));
    QFont sub = font();
    sub.setPixelSize(16);
    p.setFont(sub);
    p.setPen(QColor(220, 230, 255));
    p.drawText(area.adjusted(0, 70, 0, 0), Qt::AlignCenter,
               QStringLiteral("Środowisko tworzenia stron w PHP"));
    // Called last, so the raised border is drawn over the filled area.
    QFrame::paintEvent(event);
}

} // namespace wertan

namespace wertan {

void WelcomeAwarePrompts::closeWelcome() {
    // welcome_ is a QPointer, so a window that is already destroyed reads as null and is skipped,
    // and a hidden one is not closed again.
    if (welcome_ && welcome_->isVisible()) welcome_->close();
}

LaterQuestions::Withdraw WelcomeAwarePrompts::confirmLater(const QString& text, Buttons buttons,
                                                           std::function<void(Answer)> answered) {
    closeWelcome();
    // The later-answer variants also close the window first. They then hand the inner prompts to
    // the free functions and return the Withdraw handle those give.
    return wertan::confirmLater(inner_, text, buttons, std::move(answered));
}

LaterQuestions::Withdraw
WelcomeAwarePrompts::inputSecretLater(const QString& title, const QString& prompt,
                                      std::function<void(std::optional<QString>)> answered) {
    closeWelcome();
    return wertan::inputSecretLater(inner_, title, prompt, std::move(answered));
}

void WelcomeAwarePrompts::message(const QString& text) {
    closeWelcome();
    inner_.message(text);
}

void WelcomeAwarePrompts::error(const QString& text) {
    closeWelcome();
    inner_.error(text);
}

Answer WelcomeAwarePrompts::confirm(const QString& text, Buttons buttons) {
    closeWelcome();
    return inner_.confirm(text, buttons);
}

QStringList WelcomeAwarePrompts::openFiles(const FileDialogRequest& request) {
    closeWelcome();
    return inner_.openFiles(request);
}

QString WelcomeAwarePrompts::saveFile(const FileDialogRequest& request) {
    closeWelcome();
    return inner_.saveFile(request);
}

QString WelcomeAwarePrompts::chooseFolder(const QString& title, const QString& start) {
    closeWelcome();
    return inner_.chooseFolder(title, start);
}

std::optional<QString> WelcomeAwarePrompts::inputText(const QString& title, const QString& prompt,
                                                      const QString& initial) {
    closeWelcome();
    return inner_.inputText(title, prompt, initial);
}

std::optional<QString> WelcomeAwarePrompts::inputSecret(const QString& title, const QString& prompt) {
    closeWelcome();
    return inner_.inputSecret(title, prompt);
}

std::optional<std::uint32_t> WelcomeAwarePrompts::chooseColor(std::uint32_t initial) {
    closeWelcome();
    return inner_.chooseColor(initial);
}

std::optional<FontChoice> WelcomeAwarePrompts::chooseFont(const FontChoice& initial) {
    closeWelcome();
    return inner_.chooseFont(initial);
}

} // namespace wertan
