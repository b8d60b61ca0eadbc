#pragma once
// The "Serwery" tool window: for the HTTP server (Apache, the custom one, or the built-in PHP
// server) and the database server a lamp with the state and start and stop buttons; a button for
// the configuration dialog; and the servers' log, which the user can save.
#include "servers/server_outcome.h"

#include <QWidget>

class QAction;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace wertan {

class ServerLamp;

class ServersToolWindow : public QWidget {
    Q_OBJECT
public:
    explicit ServersToolWindow(QWidget* parent = nullptr);

    // The commands the buttons run. The HTTP buttons follow the server type: Apache's commands,
    // or the built-in PHP server's.
    struct Commands {
        QAction* httpStart = nullptr;
        QAction* httpStop = nullptr;
        QAction* mysqlStop = nullptr;
        QAction* mysqlStart = nullptr;
        QAction* options = nullptr;
    };
    void setCommands(const Commands& commands, bool builtInPhpServer);
    void setButtonsEnabled(bool httpStart, bool httpStop, bool mysqlStop, bool mysqlStart);
    // The lamps and their lines ("Apache: działa (localhost:80)").
    void setHttpState(ServerState state, const QString& line);
    void setDataState(ServerState state, const QString& line);
    void appendLog(const QString& line);

    QToolButton* button(const QString& name) const;
    ServerLamp* httpLamp() const { return httpLamp_; }
    ServerLamp* dataLamp() const { return dataLamp_; }
    // Both state lines, one under the other.
    QString stateLine() const;
    QString logText() const;

signals:
    void closed();
    // "Zapisz dziennik..."
    void saveLogRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QToolButton* makeButton(const char* name, const QString& text, const QString& hint);

    QToolButton* httpStart_;
    QToolButton* httpStop_;
    QToolButton* mysqlStop_;
    QToolButton* mysqlStart_;
    QToolButton* options_;
    ServerLamp* httpLamp_;
    ServerLamp* dataLamp_;
    QLabel* httpState_;
    QLabel* dataState_;
    QPlainTextEdit* log_;
    Commands commands_;
};

} // namespace wertan
