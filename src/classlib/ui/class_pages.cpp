/*
 * Builds the tool area's class pages from the in-memory catalogue. build adds one scrolling strip
 * per catalogue tab, places a picture button for each class on it, and connects each click to
 * openTemplate_ with that class's resolved template path. Catalogue paths are Windows-1250 bytes;
 * resolve turns them into text and passes relative ones to programFile_. refresh removes every
 * page after fixedPages_ before rebuilding, so calling build again without it would add the pages
 * twice. Pictures that cannot be read are collected and reported in one error after all pages are
 * built.
 */
#include "classlib/ui/class_pages.h"

#include "platform/prompts.h"
#include "text/win1250.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>

namespace wertan {

ClassPages::ClassPages(QTabWidget* toolPages, int fixedPages,
                       std::function<QString(const QString&)> programFile, Prompts& prompts,
                       std::function<void(const QString&)> openTemplate, QObject* parent)
    : QObject(parent), toolPages_(toolPages), fixedPages_(fixedPages), programFile_(std::move(programFile)),
      prompts_(prompts), openTemplate_(std::move(openTemplate)) {}

QIcon buttonIcon(const QString& picturePath, const QImage& picture) {
    QIcon icon(QPixmap::fromImage(picture));
    // A picture drawn at twice the size beside it ("baza@2x.bmp") keeps the button sharp on a
    // screen at twice the scale; without it the picture is enlarged.
    const QFileInfo info(picturePath);
    const QImage doubled(info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("@2x.") +
                         info.suffix());
    // The twin is used only when it is exactly twice the size in both directions: a 24x24 picture
    // needs a 48x48 twin. A missing file gives a null image whose size never matches, so the icon
    // keeps just the plain picture.
    if (doubled.size() == picture.size() * 2) {
        QPixmap sharp = QPixmap::fromImage(doubled);
        // A ratio of 2 lays the 48x48 pixmap out as 24x24, so the icon picks it on a screen at
        // twice the scale.
        sharp.setDevicePixelRatio(2);
        icon.addPixmap(sharp);
    }
    return icon;
}

QString ClassPages::resolve(const std::string& path) const {
    QString text = fromWin1250(path);
    // The untouched text keeps its backslashes, which is the form programFile_ takes.
    const QString relative = text;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (hasDriveLetter(path) || text.startsWith(QLatin1Char('/'))) return text;
    return programFile_(relative);
}

void ClassPages::build() {
    QStringList unreadable;
    for (const ClassTab& tab : catalogue_) {
        auto* strip = new QScrollArea;
        strip->setObjectName(QStringLiteral("ClassPage"));
        strip->setToolTip(QStringLiteral("To jest zakładka klas."));
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setFrameShape(QFrame::NoFrame);
        auto* buttons = new QWidget;
        // Each button is 30 wide with a 2-pixel gap, so three buttons sit at 0, 32 and 64 and left
        // ends at 96.
        int left = 0;
        for (const CatalogueClass& entry : tab.classes) {
            auto* button = new QToolButton(buttons);
            button->setAutoRaise(true);
            button->setGeometry(left, 0, 30, 30);
            left += 32;
            // Resolved once here and captured by value in the click handler below.
            const QString templatePath = resolve(entry.file);
            button->setObjectName(fromWin1250(entry.name));
            button->setToolTip(fromWin1250(entry.name));
            button->setAccessibleName(fromWin1250(entry.name)); // a picture alone says nothing
            // The catalogue stores "zklib\\name\\file"; shown with this system's separators.
            button->setStatusTip(QDir::toNativeSeparators(
                QString(fromWin1250(entry.file)).replace(QLatin1Char('\\'), QLatin1Char('/'))));
            QImageReader reader(resolve(entry.icon));
            const QImage picture = reader.read();
            if (picture.isNull()) {
                // The button stays usable with its name; the user hears about the picture once.
                unreadable << QStringLiteral("%1 (%2)").arg(resolve(entry.icon), reader.errorString());
                // Without a picture, the first three letters of the name stand in on the button.
                button->setText(fromWin1250(entry.name).left(3));
            } else {
                button->setIcon(buttonIcon(resolve(entry.icon), picture));
                // The size is capped at 26x26 so the picture fits the 30x30 button; smaller
                // pictures keep their own size.
                button->setIconSize(picture.size().boundedTo(QSize(26, 26)));
            }
            connect(button, &QToolButton::clicked, this, [this, templatePath] {
                if (openTemplate_) openTemplate_(templatePath);
            });
        }
        // A tab with no classes still gets a widget 1 pixel wide rather than zero.
        buttons->setFixedSize(std::max(left, 1), 30);
        strip->setWidget(buttons);
        // Each new page becomes current, so the last tab built ends up active.
        toolPages_->setCurrentIndex(toolPages_->addTab(strip, fromWin1250(tab.name)));
    }
    if (!unreadable.isEmpty())
        prompts_.error(QStringLiteral("Nie można odczytać obrazków klas:\n") +
                       unreadable.join(QLatin1Char('\n')));
}

void ClassPages::refresh() {
    // Pages are taken from the end; removeTab does not delete the widget, so it is deleted here.
    while (toolPages_->count() > fixedPages_) {
        QWidget* page = toolPages_->widget(toolPages_->count() - 1);
        toolPages_->removeTab(toolPages_->count() - 1);
        delete page;
    }
    build();
}

} // namespace wertan
