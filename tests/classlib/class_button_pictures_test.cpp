// Class buttons stay sharp on a screen at twice the scale: the picture's "@2x" twin is used there.
#include "classlib/ui/class_pages.h"
#include "support/temp_dir.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace wertan;
using namespace wertan::test;

namespace {

// Writes a square one-colour BMP and returns its path; the EXPECT reports a failed save without
// stopping the test.
QString savePicture(const TempDir& dir, const QString& name, int size, QColor colour) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.file(name);
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
}

// At scale 1 the 24-pixel picture is drawn blue; at scale 2 the 48-pixel "@2x" twin gives a 48 by
// 48 red pixmap.
TEST(ClassButtonPictures, TheTwinAtTwiceTheSizeServesTheDoubledScale) {
    TempDir dir;
    const QString path = savePicture(dir, QStringLiteral("baza.bmp"), 24, Qt::blue);
    savePicture(dir, QStringLiteral("baza@2x.bmp"), 48, Qt::red);
    const QIcon icon = buttonIcon(path, QImage(path));
    const QPixmap single = icon.pixmap(QSize(24, 24), 1.0);
    EXPECT_EQ(single.toImage().pixelColor(5, 5), QColor(Qt::blue));
    const QPixmap doubled = icon.pixmap(QSize(24, 24), 2.0);
    EXPECT_EQ(doubled.size(), QSize(48, 48));
    EXPECT_EQ(doubled.toImage().pixelColor(5, 5), QColor(Qt::red));
}

// Without a twin, scale 2 still draws the blue picture. A 30-pixel "@2x" file is not twice 24, so
// it is not used either.
TEST(ClassButtonPictures, WithoutATwinOrWithOneOfAnotherSizeThePictureIsUsedAlone) {
    TempDir dir;
    const QString path = savePicture(dir, QStringLiteral("sam.bmp"), 24, Qt::blue);
    EXPECT_EQ(buttonIcon(path, QImage(path)).pixmap(QSize(24, 24), 2.0).toImage().pixelColor(5, 5),
              QColor(Qt::blue));
    savePicture(dir, QStringLiteral("sam@2x.bmp"), 30, Qt::red); // not twice the size: not a twin
    EXPECT_EQ(buttonIcon(path, QImage(path)).pixmap(QSize(24, 24), 2.0).toImage().pixelColor(5, 5),
              QColor(Qt::blue));
}

} // namespace
