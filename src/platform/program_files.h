#pragma once
// The program's own files, as paths relative to the program directory. ProgramPaths turns them into
// the delivered file or the user's copy; the settings among them live flat in the user's
// configuration folder.
#include <QString>

namespace wertan::programfiles {

inline const QString kOptions = QStringLiteral("config/prog.dat2");
inline const QString kReopenList = QStringLiteral("config/reloaddoc.dat2");
inline const QString kFtpOptions = QStringLiteral("config/ftp.dat2");
inline const QString kSites = QStringLiteral("data/sftp.dat2");
inline const QString kWebServerSettings = QStringLiteral("config/httpserv/path.dat");
inline const QString kDatabaseServerSettings = QStringLiteral("config/dataserv/path.dat");
// The router script the built-in PHP server runs, and the folder of the program's Apache settings.
inline const QString kServerRouter = QStringLiteral("config/httpserv/router.php");
inline const QString kApacheFolder = QStringLiteral("config/httpserv/apache");
inline const QString kClassCatalogue = QStringLiteral("data/classes/class.cls");
inline const QString kClassWizardFolder = QStringLiteral("data/classes/wizard");
// The breakpoints of pages outside any project.
inline const QString kBreakpoints = QStringLiteral("config/breakpoints.txt");
inline const QString kPresentationFolder = QStringLiteral("tools/prezentacja");

} // namespace wertan::programfiles
