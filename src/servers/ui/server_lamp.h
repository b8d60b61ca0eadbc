#pragma once
// A lamp that shows a server's state: green running, grey stopped, yellow starting or stopping,
// red failed. Its tool tip says the state in words.
#include "servers/server_outcome.h"

#include <QLabel>

namespace wertan {

class ServerLamp : public QLabel {
    Q_OBJECT
public:
    explicit ServerLamp(QWidget* parent = nullptr);
    void setState(ServerState state, const QString& description);
    ServerState state() const { return state_; }

private:
    ServerState state_ = ServerState::Stopped;
};

} // namespace wertan
