/*
 * Builds the program's About dialog. It shows the program version, set when the program is built,
 * and a table of the libraries it is built on. Those versions come from Qt at run time, from the
 * libssh wrapper, or from macros fixed at compile time. builtOnLibraries supplies the rows that
 * the constructor turns into an HTML table. open shows the dialog application-modal without
 * blocking, with one button for Qt's own About box and one that closes the dialog.
 */
#include "shell/ui/about_box.h"

#include "ftp/sftp_connection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSslSocket>
#include <QVBoxLayout>
#include <Qsci/qsciglobal.h>
#include <jconfig.h>

#ifndef WERTAN_VERSION
// With no version given to the build, "?" is shown in its place.
#define WERTAN_VERSION "?"
#endif
#ifndef WERTAN_WEBENGINE_VERSION
#define WERTAN_WEBENGINE_VERSION "?"
#endif

namespace wertan {

namespace {
QString jpegVersion() {
#ifdef LIBJPEG_TURBO_VERSION_NUMBER
    // For example, n = 2001003 gives 2001003 / 1000000 = 2, 2001 % 1000 = 1 and 3, so "2.1.3". The
    // libjpeg interface version is split into tens and units, so 80 reads "8.0".
    const int n = LIBJPEG_TURBO_VERSION_NUMBER; // major * 1000000 + minor * 1000 + patch
    return QStringLiteral("%1.%2.%3 (libjpeg-turbo, interfejs libjpeg %4)")
        .arg(n / 1000000)
        .arg(n / 1000 % 1000)
        .arg(n % 1000)
        .arg(QString::number(JPEG_LIB_VERSION / 10) + QLatin1Char('.') +
             QString::number(JPEG_LIB_VERSION % 10));
#else
    // Without libjpeg-turbo, only the libjpeg interface version is shown, split the same way.
    return QString::number(JPEG_LIB_VERSION / 10) + QLatin1Char('.') + QString::number(JPEG_LIB_VERSION % 10);
#endif
}
} // namespace

QString programVersion() {
    return QStringLiteral(WERTAN_VERSION);
}

std::vector<BuiltOnLibrary> builtOnLibraries() {
    return {
        {QStringLiteral("Qt"), QString::fromLatin1(qVersion()), QStringLiteral("GNU LGPL 3")},
        {QStringLiteral("QScintilla"), QStringLiteral(QSCINTILLA_VERSION_STR), QStringLiteral("GNU GPL 3")},
        {QStringLiteral("libjpeg"), jpegVersion(),
         QStringLiteral("licencja Independent JPEG Group i zmodyfikowana licencja BSD")},
        {QStringLiteral("Qt WebEngine"), QStringLiteral(WERTAN_WEBENGINE_VERSION),
         QStringLiteral("GNU LGPL 3 (Chromium: licencje BSD i inne)")},
        {QStringLiteral("libssh"), ftp::libsshVersion(), QStringLiteral("GNU LGPL 2.1")},
        {QStringLiteral("OpenSSL"),
         QSslSocket::sslLibraryVersionString().isEmpty() ? QStringLiteral("brak")
                                                         : QSslSocket::sslLibraryVersionString(),
         QStringLiteral("licencja Apache 2.0")},
    };
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("O programie"));
    auto* layout = new QVBoxLayout(this);
    program_ = new QLabel(this);
    program_->setObjectName(QStringLiteral("LabelProgram"));
    // The version is escaped because the label renders rich text, and a "<" or "&" in it would
    // otherwise be read as markup.
    program_->setText(QStringLiteral("<h2>Wertan PHP</h2><p>Wersja %1</p>"
                                     "<p>Środowisko do pisania stron WWW w PHP.</p>")
                          .arg(programVersion().toHtmlEscaped()));
    layout->addWidget(program_);

    QString rows;
    // Each field is escaped before it goes into the table row, for the same reason.
    for (const BuiltOnLibrary& library : builtOnLibraries())
        rows += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td><td>%3</td></tr>")
                    .arg(library.name.toHtmlEscaped(), library.version.toHtmlEscaped(),
                         library.licence.toHtmlEscaped());
    libraries_ = new QLabel(this);
    libraries_->setObjectName(QStringLiteral("LabelLibraries"));
    // Mouse selection lets the user copy the library versions out of the label.
    libraries_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    libraries_->setText(QStringLiteral("<p>Program zbudowany na bibliotekach:</p>"
                                       "<table cellspacing=\"4\"><tr><th align=\"left\">Biblioteka</th>"
                                       "<th align=\"left\">Wersja</th><th align=\"left\">Licencja</th></tr>"
                                       "%1</table>")
                            .arg(rows));
    layout->addWidget(libraries_);

    auto* buttons = new QHBoxLayout;
    aboutQt_ = new QPushButton(QStringLiteral("O &Qt..."), this);
    aboutQt_->setToolTip(QStringLiteral("Pokazuje informacje o bibliotece Qt."));
    // Enter presses OK, wherever the focus is.
    aboutQt_->setAutoDefault(false);
    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setDefault(true);
    buttons->addWidget(aboutQt_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    layout->addLayout(buttons);
    // Qt's About box opens with this dialog as its parent, so it stays above it.
    connect(aboutQt_, &QPushButton::clicked, this,
            [this] { QMessageBox::aboutQt(this, QStringLiteral("O Qt")); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::open() {
    // Modality is set before show, because Qt applies it when the window is shown.
    setWindowModality(Qt::ApplicationModal);
    show();
    // When the dialog is already open, this brings it to the front and gives it focus.
    raise();
    activateWindow();
}

} // namespace wertan
