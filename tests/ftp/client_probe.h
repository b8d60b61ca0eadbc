#pragma once
// Records every notification of an FTP client, for the tests to read.
#include "ftp/ftp_client.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace wertan::test {

struct ClientProbe {
    explicit ClientProbe(ftp::FtpClient& client) : client_(client) {
        client.onDisplay = [this](const std::string& line) {
            display.push_back(line);
            if (onDisplay) onDisplay(line);
        };
        client.onSessionConnected = [this](int error) { connected.push_back(error); };
        client.onSessionClosed = [this](int error) { closed.push_back(error); };
        client.onRequestDone = [this](const ftp::FtpResult& ended) {
            done.emplace_back(ended.kind, ended.error);
            result = ended;
            ++finished_;
        };
        client.onProgress = [this](std::int64_t bytes, bool& abort) {
            progress.push_back(bytes);
            if (onProgress) onProgress(bytes, abort);
        };
        client.onStateChange = [this, &client] { states.push_back(client.state()); };
    }

    // Starts `request` as `kind` with `settings` and runs the event loop until the client
    // reports its result, as the program's session does from its own loop; true when the request
    // succeeded. A request that cannot start fails at once, its reason in result.errorMessage
    // only (the rest of the result stays that of the request before).
    bool run(ftp::FtpRequestKind kind) {
        request.kind = kind;
        client_.setConnection(settings);
        std::string refusal;
        if (!client_.start(request, &refusal)) {
            result.errorMessage = refusal;
            return false;
        }
        const std::size_t ended = finished_ + 1; // one request runs at a time
        while (finished_ < ended)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return result.succeeded();
    }

    // The commands sent, without their "> ".
    std::vector<std::string> commands() const {
        std::vector<std::string> sent;
        for (const std::string& line : display)
            if (line.rfind("> ", 0) == 0) sent.push_back(line.substr(2));
        return sent;
    }
    bool displayed(const std::string& line) const {
        return std::find(display.begin(), display.end(), line) != display.end();
    }
    bool displayedContaining(const std::string& part) const {
        return std::any_of(display.begin(), display.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    std::pair<ftp::FtpRequestKind, int> lastDone() const {
        return done.empty() ? std::pair(ftp::FtpRequestKind::None, -1) : done.back();
    }

    // What the next runs connect with and ask for, and the result of the last.
    ftp::FtpConnectionSettings settings;
    ftp::FtpRequest request;
    ftp::FtpResult result;

    std::vector<std::string> display;
    std::vector<int> connected;
    std::vector<int> closed;
    std::vector<std::pair<ftp::FtpRequestKind, int>> done;
    std::vector<std::int64_t> progress;
    std::vector<ftp::FtpState> states;
    std::function<void(const std::string&)> onDisplay;
    std::function<void(std::int64_t, bool&)> onProgress;

private:
    ftp::FtpClient& client_;
    std::size_t finished_ = 0; // requests the client has reported done
};

} // namespace wertan::test
