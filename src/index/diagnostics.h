#pragma once
// Mistakes the index can see in a file without running it, in Polish: a call of a function or a
// "new" of a class that neither the project nor PHP defines, a method a known class does not
// have, and a call of a project function, or of PHP's own function the catalogue lists, with too
// few or too many arguments. Where the answer is
// not certain (a name the file checks with function_exists, a class whose parents are not in the
// project, __call) nothing is said.
#include "index/argument_counts.h"
#include "index/index_snapshot.h"
#include "index/php_builtins.h"

#include <QString>
#include <vector>

namespace wertan::index {

struct Diagnostic {
    Place place;
    std::uint32_t length = 0;
    QString message;
};

// `catalogue` gives the argument counts of PHP's own functions; null checks only the project's.
std::vector<Diagnostic> diagnose(const IndexSnapshot& index, const FileSymbols& symbols,
                                 const PhpBuiltins& php, const ArgumentCounts* catalogue = nullptr);

} // namespace wertan::index
