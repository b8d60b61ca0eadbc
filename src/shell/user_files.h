#pragma once
// The running user's own files. At his first start (his configuration folder does not exist yet)
// the folder is made, the settings an older version left in a writable program folder are taken
// over, and what is still missing is made from the defaults: the program options (document root
// ~/public_html), the FTP options, an empty FTP site list and the server settings delivered in the
// program tree. So the first start asks nothing. Later starts change nothing here: a file the
// user removed is missed as the program has always missed it.
#include "platform/program_paths.h"

#include <QString>
#include <QStringList>

namespace wertan {

struct UserFilesSetup {
    bool firstStart = false;
    QStringList takenOver; // relative program paths copied from the program folder
    QStringList made;      // relative program paths made from the defaults
    QStringList errors;    // Polish, one per file or folder that could not be made
};

UserFilesSetup prepareUserFiles(const ProgramPaths& paths);

} // namespace wertan
