#pragma once
// The command line of wertan-ftp as read: the connection options and the commands in order.
#include <string>
#include <vector>

namespace wertan::ftptool {

struct Command {
    std::string name;
    std::vector<std::string> args;
};

struct Options {
    std::string host;
    std::string port;
    std::string user;
    std::string password;
    std::string protocol = "ftp";
    std::string keyFile;
    bool passive = false;
    bool acceptNew = false;
    bool help = false;
    std::vector<Command> commands;
};

void writeOut(const std::string& text);
void writeErr(const std::string& text);

} // namespace wertan::ftptool
