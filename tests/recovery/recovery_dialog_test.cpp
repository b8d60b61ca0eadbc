#include "recovery/ui/recovery_dialog.h"

#include <QLabel>
#include <QTreeWidget>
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

// A document whose file was written again with the same content comes back with a note; the note
// follows the chosen document and is hidden for one with nothing to say.
TEST(RecoveryDialogNote, ShowsTheChosenDocumentsNote) {
    RecoveredDocument plain;
    plain.description.caption = QStringLiteral("a.php");
    plain.text = "a";
    RecoveredDocument noted = plain;
    noted.description.caption = QStringLiteral("b.php");
    noted.note = QStringLiteral("Uwaga: plik /srv/b.php ma inny czas zmiany, ale tę samą treść.");
    const QList<RecoveredDocument> documents{plain, noted};
    RecoveryDialog window(documents);
    EXPECT_TRUE(window.note()->isHidden());
    window.list()->setCurrentItem(window.list()->topLevelItem(1));
    EXPECT_FALSE(window.note()->isHidden());
    EXPECT_EQ(window.note()->text(), noted.note);
    EXPECT_EQ(window.list()->topLevelItem(1)->toolTip(0), noted.note);
    window.list()->setCurrentItem(window.list()->topLevelItem(0));
    EXPECT_TRUE(window.note()->isHidden());
}
