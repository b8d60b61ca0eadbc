#pragma once
// The PHP grammar of tree-sitter kept in third_party/tree-sitter-php, for the runtime the system
// provides.
#include <tree_sitter/api.h>

namespace wertan::index {

const TSLanguage* phpLanguage();
// Whether the runtime accepts the grammar (its language ABI is one the runtime reads).
bool phpGrammarLoads();

} // namespace wertan::index
