/*
 * Exposes the tree-sitter PHP grammar and checks that the runtime accepts it by setting it on a
 * throwaway parser.
 */
#include "index/php_grammar.h"

#include <tree_sitter/api.h>

extern "C" const TSLanguage* tree_sitter_php(void);

namespace wertan::index {

const TSLanguage* phpLanguage() {
    return tree_sitter_php();
}

bool phpGrammarLoads() {
    TSParser* parser = ts_parser_new();
    const bool ok = ts_parser_set_language(parser, phpLanguage());
    ts_parser_delete(parser);
    return ok;
}

} // namespace wertan::index
