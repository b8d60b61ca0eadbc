#pragma once
// Names that PHP defines through extensions a given installation may lack (curl, gd, mbstring,
// intl, ssh2, the Redis and Memcached clients, ...) and functions that older PHP versions defined
// (mysql_*, ereg, mcrypt_*). Code calls them behind checks the index cannot always follow, and the
// user's server may well have them: the diagnostics never call them unknown.
#include <string_view>

namespace wertan::index {

// Without regard to case; a leading "\" is ignored.
bool isPhpExtensionFunction(std::string_view name);
bool isPhpExtensionClass(std::string_view name);

} // namespace wertan::index
