/*
 * Draws a server's state as a small filled circle, coloured by the state and outlined in a darker
 * shade, and shows it as the label's picture. The description given with the state becomes the
 * lamp's tool tip and accessible name.
 */
#include "servers/ui/server_lamp.h"

#include <QPainter>
#include <QPixmap>

namespace wertan {

namespace {

// Starting and Stopping share one colour; Stopped, and any value outside the cases, get the last
// one.
QColor lampColour(ServerState state) {
    switch (state) {
    case ServerState::Running:
        return QColor(0x2e, 0xb8, 0x2e);
    case ServerState::Starting:
    case ServerState::Stopping:
        return QColor(0xf0, 0xc0, 0x20);
    case ServerState::Failed:
        return QColor(0xd8, 0x30, 0x30);
    case ServerState::Foreign: // something answers, but not our server
        return QColor(0x8e, 0x44, 0xad);
    case ServerState::Stopped:
        break;
    }
    return QColor(0x9a, 0x9a, 0x9a);
}

} // namespace

ServerLamp::ServerLamp(QWidget* parent) : QLabel(parent) {
    setState(ServerState::Stopped, serverStateName(ServerState::Stopped));
}

void ServerLamp::setState(ServerState state, const QString& description) {
    state_ = state;
    // The lamp follows the font: a font height of 18 gives 14 pixels, and small fonts still get
    // 10.
    const int size = std::max(10, fontMetrics().height() - 4);
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels (14 at ratio 2 gives 28 by 28) and marked with the ratio, so it is
    // drawn at its logical size.
    QPixmap picture(QSize(size, size) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(lampColour(state).darker(160), 1));
    painter.setBrush(lampColour(state));
    // Inset by half a pixel so the 1-pixel outline stays inside the picture.
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    painter.end();
    setPixmap(picture);
    setToolTip(description);
    setAccessibleName(description);
}

} // namespace wertan
