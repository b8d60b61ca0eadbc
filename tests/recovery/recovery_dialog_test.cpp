#include "recovery/ui/recovery_dialog.h"

#include <gtest/gtest.h>

using namespace wertan;

namespace {

RemoteOrigin site(const char* host, const char* login) {
    RemoteOrigin s;
    s.host = host;
    s.login = login;
    return s;
}

} // namespace

// Where each kind of document belongs, as the recovery list names it: a remote one by its server
// and name as the server gave it (relative to the login folder or absolute), whatever the protocol.
TEST(RecoveryDialogPlace, NamesEachKindOfDocumentsPlace) {
    struct Case {
        DocumentOrigin origin;
        QString shown;
    };
    const Case cases[] = {
        {DocumentOrigin::untitled(QStringLiteral("Beznazwy1")), QStringLiteral("(nowy, niezapisany)")},
        {DocumentOrigin::local(QStringLiteral("/home/jan/public_html/index.php")),
         QStringLiteral("/home/jan/public_html/index.php")},
        {DocumentOrigin::remote(QStringLiteral("www/index.php"), site("127.0.0.1", "jan")),
         QStringLiteral("jan@127.0.0.1:www/index.php")},
        {DocumentOrigin::remote(QStringLiteral("/var/www/index.php"), site("ftp.example.pl", "")),
         QStringLiteral("ftp.example.pl:/var/www/index.php")},
    };
    for (const Case& c : cases) {
        JournalDescription description;
        description.origin = c.origin;
        EXPECT_EQ(RecoveryDialog::placeText(description), c.shown) << c.shown.toStdString();
    }
}
