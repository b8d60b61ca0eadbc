// A program that owns a built-in PHP server and is then killed by the test: it starts the server
// from its arguments (php program, port, document root, router script), prints the server's
// process id and waits.
#include "servers/builtin_php_server.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) return 2;
    wertan::BuiltInServerConfig config;
    config.phpProgram = args[1];
    config.address = {QStringLiteral("127.0.0.1"), args[2].toInt()};
    config.documentRoot = args[3];
    config.routerScript = args[4];
    wertan::BuiltInPhpServer server;
    QObject::connect(&server, &wertan::BuiltInPhpServer::started,
                     [&server](const wertan::BuiltInPhpServer::StartResult& result) {
                         if (!result.ok) {
                             std::fprintf(stderr, "%s\n", qPrintable(result.error));
                             QCoreApplication::exit(1);
                             return;
                         }
                         std::printf("%lld\n", static_cast<long long>(server.processId()));
                         std::fflush(stdout);
                     });
    server.start(config);
    return app.exec();
}
