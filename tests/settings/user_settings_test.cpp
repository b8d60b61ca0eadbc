/*
 * Tests CurrentSettings, which holds a UserSettings snapshot and changes it either with a callback
 * through change() or with a whole value through replace(). It emits changed once per call, and
 * only when the values differ.
 */
#include "settings/user_settings.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace wertan;

TEST(CurrentSettings, AChangeReplacesTheWholeSnapshotAndIsAnnouncedOnce) {
    UserSettings start;
    start.documentRoot = QStringLiteral("/srv/www");
    CurrentSettings settings(start);
    // values() gives a copy, which later changes leave as it was.
    const UserSettings before = settings.values();
    QSignalSpy changed(&settings, &CurrentSettings::changed);

    settings.change([](UserSettings& s) {
        s.lowerCaseTags = true;
        s.saveConversion = 1;
    });
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(settings.values().lowerCaseTags);
    EXPECT_EQ(settings.values().saveConversion, 1);
    EXPECT_EQ(settings.values().documentRoot, QStringLiteral("/srv/www")) << "the other values stay";
    EXPECT_FALSE(before.lowerCaseTags) << "a copy taken earlier is not changed under its reader";
}

TEST(CurrentSettings, TheSameValuesAgainAnnounceNothing) {
    CurrentSettings settings;
    QSignalSpy changed(&settings, &CurrentSettings::changed);
    // Replacing with equal values or making a change that does nothing emits no signal.
    settings.replace(settings.values());
    settings.change([](UserSettings&) {});
    EXPECT_EQ(changed.count(), 0);
}
