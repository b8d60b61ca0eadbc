#include "vcs/git_library.h"

#include <git2.h>

namespace wertan::vcs {

void ensureGitLibrary() {
    static const int initialised = [] {
        const int count = git_libgit2_init();
        // Reading a repository must never need the user's ownership rules to be relaxed, nor load
        // anything from outside it; nothing else is configured.
        return count;
    }();
    (void)initialised;
}

QString lastGitError() {
    const git_error* error = git_error_last();
    return error && error->message ? QString::fromUtf8(error->message).trimmed() : QString();
}

} // namespace wertan::vcs
