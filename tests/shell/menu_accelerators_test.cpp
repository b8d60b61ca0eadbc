// Every menu on the menu bar and every visible item of a menu, in the main window's command table,
// has an accelerator letter of its own within its menu, so the whole menu tree works from the
// keyboard.
#include "shell/commands/command_table.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

using namespace wertan;

namespace {

// The accelerator of a caption ("Za&mknij" -> 'm'), lower-cased; a null character when it has none.
// "&&" is a literal ampersand, and the text after a tab is the shortcut shown beside the item.
QChar accelerator(const QString& caption) {
    const QString text = caption.section(QLatin1Char('\t'), 0, 0);
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

// The entries a user reaches in a menu, keyed by the menu that holds them ("" for the menu bar).
QMap<QString, QStringList> captionsByMenu() {
    QMap<QString, QStringList> menus;
    for (const CommandEntry& e : mainWindowCommands()) {
        if (e.kind == EntryKind::Separator || (e.flags & Hidden)) continue;
        if (e.parent == menus::None && (e.kind == EntryKind::Command || (e.flags & Detached)))
            continue; // a tool button's command, or a pop-up menu with no caption of its own
        const QString where =
            e.parent == menus::None ? QString() : QString::fromLatin1(e.parent.storedName());
        menus[where] << QString::fromUtf8(e.caption);
    }
    return menus;
}

} // namespace

TEST(MenuAccelerators, AcceleratorOfACaption) {
    EXPECT_EQ(accelerator(QStringLiteral("Za&mknij")), QLatin1Char('m'));
    EXPECT_EQ(accelerator(QStringLiteral("&Nowy PHP\tCtrl+N")), QLatin1Char('n'));
    EXPECT_EQ(accelerator(QStringLiteral("A && B")), QChar());
    EXPECT_EQ(accelerator(QStringLiteral("Widok")), QChar());
}

TEST(MenuAccelerators, EveryMenuAndEveryItemHasALetterOfItsOwnInItsMenu) {
    const QMap<QString, QStringList> menus = captionsByMenu();
    ASSERT_TRUE(menus.contains(QString()));
    for (auto it = menus.cbegin(); it != menus.cend(); ++it) {
        const QString menu = it.key().isEmpty() ? QStringLiteral("pasek menu") : it.key();
        QMap<QChar, QString> taken;
        for (const QString& caption : it.value()) {
            const QChar letter = accelerator(caption);
            EXPECT_FALSE(letter.isNull()) << menu.toStdString() << ": " << caption.toStdString();
            if (letter.isNull()) continue;
            EXPECT_FALSE(taken.contains(letter))
                << menu.toStdString() << ": " << caption.toStdString() << " and "
                << taken.value(letter).toStdString() << " share " << QString(letter).toStdString();
            taken.insert(letter, caption);
        }
    }
}
