/*
 * Builds a frameless-to-the-taskbar tool window that stays on top and stacks its widgets in a
 * single column: the HTTP state row, its start and stop buttons, the data server state row, its
 * start and stop buttons, the options button, the log and a save button. The buttons do no work
 * themselves: each click is forwarded to one of the QActions handed in through setCommands, and a
 * click does nothing until that action is set. The state setters write the same line to a lamp and
 * its label, and stateLine and logText read the labels and the log back. Saving and closing are
 * only reported outward through signals.
 */
#include "servers/ui/servers_tool_window.h"

#include "servers/ui/server_lamp.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace wertan {

namespace {
// Shared by the constructor and the Apache branch of setCommands, so that both set the same stop
// hint.
const QString kApacheStopHint =
    QStringLiteral("Zamyka serwer HTTP Apache i rozłącza wszystkie połączenia z nim związane.");
}

// Qt::Tool makes this a tool window, and the stay-on-top hint keeps it above the main window.
ServersToolWindow::ServersToolWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FormServers"));
    setWindowTitle(QStringLiteral("Serwery"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    // The buttons start with the Apache captions; setCommands swaps the two HTTP captions when the
    // built-in PHP server is in use. The object names are the keys that button() looks up.
    httpStart_ = makeButton("BtnApacheStart", QStringLiteral("Uruchom Apache"),
                            QStringLiteral("Uruchamia serwer HTTP Apache"));
    httpStop_ = makeButton("BtnApacheKill", QStringLiteral("Zakończ Apache"), kApacheStopHint);
    mysqlStop_ = makeButton(
        "BtnmySQLKill", QStringLiteral("Zakończ\nMySQL/MariaDB"),
        QStringLiteral("Zamyka serwer danych MySQL/MariaDB i przerywa wszystkie związane z nim połączenia."));
    mysqlStart_ = makeButton("BtnmySQLStart", QStringLiteral("Uruchom\nMySQL/MariaDB"),
                             QStringLiteral("Uruchamia serwer danych MySQL/MariaDB."));
    options_ = makeButton("BtnOptions", QStringLiteral("Opcje..."),
                          QStringLiteral("Otwiera okno ustawień serwerów."));
    // The icons come from the current style, so they follow the platform theme.
    httpStart_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    httpStop_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    mysqlStart_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    mysqlStop_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    options_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    // Creates a lamp and a label inside a new row widget, stores them in the members through the
    // out-pointers, and returns the row for the grid. The label gets stretch 1 so it takes the
    // spare width. The lamp is top-aligned so it stays level with the first line when the label
    // wraps.
    auto stateRow = [this](ServerLamp** lamp, QLabel** label, const char* name) {
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(2, 4, 2, 0);
        *lamp = new ServerLamp(row);
        *label = new QLabel(row);
        (*label)->setObjectName(QString::fromLatin1(name));
        (*label)->setWordWrap(true);
        (*label)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->addWidget(*lamp, 0, Qt::AlignTop);
        line->addWidget(*label, 1);
        return row;
    };
    // One button a row, so that the captions fit a narrow docking area.
    int row = 0;
    grid->addWidget(stateRow(&httpLamp_, &httpState_, "LabelServerState"), row++, 0);
    grid->addWidget(httpStart_, row++, 0);
    grid->addWidget(httpStop_, row++, 0);
    grid->addWidget(stateRow(&dataLamp_, &dataState_, "LabelDataServerState"), row++, 0);
    grid->addWidget(mysqlStart_, row++, 0);
    grid->addWidget(mysqlStop_, row++, 0);
    grid->addWidget(options_, row++, 0);

    auto* logCaption = new QLabel(QStringLiteral("Dziennik serwerów:"), this);
    grid->addWidget(logCaption, row++, 0);
    log_ = new QPlainTextEdit(this);
    log_->setObjectName(QStringLiteral("MemoServerLog"));
    log_->setAccessibleName(QStringLiteral("Dziennik serwerów"));
    log_->setReadOnly(true);
    log_->setLineWrapMode(QPlainTextEdit::WidgetWidth); // a narrow docking area shows whole lines
    // Once there are more than 5000 blocks, the oldest ones are dropped, so logText returns at
    // most the last 5000 paragraphs.
    log_->setMaximumBlockCount(5000);
    log_->setToolTip(QStringLiteral("Polecenia serwerów, wszystko, co wypisały, i ich kody wyjścia."));
    grid->addWidget(log_, row, 0);
    // Only the log row stretches, so any extra height goes to the log rather than spreading the
    // buttons apart.
    grid->setRowStretch(row++, 1);
    auto* save = new QPushButton(QStringLiteral("Zapisz dziennik..."), this);
    save->setObjectName(QStringLiteral("BtnSaveServerLog"));
    save->setToolTip(QStringLiteral("Zapisuje dziennik serwerów do pliku tekstowego."));
    save->setStatusTip(save->toolTip());
    // This is a signal-to-signal connection. The window does not write the file; whoever is
    // connected to saveLogRequested does.
    connect(save, &QPushButton::clicked, this, &ServersToolWindow::saveLogRequested);
    grid->addWidget(save, row++, 0);
}

QToolButton* ServersToolWindow::makeButton(const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The action is chosen when the click happens, by comparing pointers, so commands replaced by
    // setCommands take effect on the next click without reconnecting. A button that is none of the
    // four HTTP or MySQL buttons falls through to options.
    connect(b, &QToolButton::clicked, this, [this, b] {
        QAction* target = b == httpStart_    ? commands_.httpStart
                          : b == httpStop_   ? commands_.httpStop
                          : b == mysqlStop_  ? commands_.mysqlStop
                          : b == mysqlStart_ ? commands_.mysqlStart
                                             : commands_.options;
        // A null action is skipped, so before setCommands is called, or when a command is left
        // null, the click is ignored.
        if (target) target->trigger();
    });
    return b;
}

// Only the action pointers are copied; the window does not own the actions.
void ServersToolWindow::setCommands(const Commands& commands, bool builtInPhpServer) {
    commands_ = commands;
    if (builtInPhpServer) {
        httpStart_->setText(QStringLiteral("Uruchom serwer PHP"));
        httpStart_->setToolTip(QStringLiteral("Uruchamia wbudowany serwer PHP pod adresem testowym."));
        httpStop_->setText(QStringLiteral("Zakończ serwer PHP"));
        httpStop_->setToolTip(QStringLiteral("Zamyka wbudowany serwer PHP."));
    } else {
        httpStart_->setText(QStringLiteral("Uruchom Apache"));
        httpStart_->setToolTip(QStringLiteral("Uruchamia serwer HTTP Apache"));
        httpStop_->setText(QStringLiteral("Zakończ Apache"));
        httpStop_->setToolTip(kApacheStopHint);
    }
    // The status tips are recomputed from the tool tips after either branch, so the two always
    // match.
    httpStart_->setStatusTip(httpStart_->toolTip());
    httpStop_->setStatusTip(httpStop_->toolTip());
}

// The MySQL arguments come stop first, then start, the same order the buttons were created in.
void ServersToolWindow::setButtonsEnabled(bool httpStart, bool httpStop, bool mysqlStop, bool mysqlStart) {
    httpStart_->setEnabled(httpStart);
    httpStop_->setEnabled(httpStop);
    mysqlStop_->setEnabled(mysqlStop);
    mysqlStart_->setEnabled(mysqlStart);
}

// The lamp and the label receive the same line, so the text shown next to the lamp and the lamp's
// own state stay in step.
void ServersToolWindow::setHttpState(ServerState state, const QString& line) {
    httpLamp_->setState(state, line);
    httpState_->setText(line);
}

void ServersToolWindow::setDataState(ServerState state, const QString& line) {
    dataLamp_->setState(state, line);
    dataState_->setText(line);
}

void ServersToolWindow::appendLog(const QString& line) {
    log_->appendPlainText(line);
}

QString ServersToolWindow::stateLine() const {
    // The two label texts are joined by a single newline, HTTP first, for example "Apache: działa
    // (localhost:80)" followed by the data server's line.
    return httpState_->text() + QLatin1Char('\n') + dataState_->text();
}

QString ServersToolWindow::logText() const {
    return log_->toPlainText();
}

QToolButton* ServersToolWindow::button(const QString& name) const {
    // findChild searches all descendants recursively by object name, for example "BtnmySQLKill".
    // It returns null when no button has that name.
    return findChild<QToolButton*>(name);
}

// The event is accepted, so the window closes, and then closed is emitted for the owner.
void ServersToolWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

} // namespace wertan
