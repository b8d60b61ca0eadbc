#pragma once
// The project index kept between runs: one file per project folder under the user's cache folder
// ($XDG_CACHE_HOME/wertanphp/), holding each file's size, time and symbols. It is replaced
// atomically; a file that is damaged, of another version or of another folder is not used.
#include "index/index_snapshot.h"

#include <QString>
#include <string>
#include <vector>

namespace wertan::index {

// $XDG_CACHE_HOME/wertanphp (the generic cache location of the platform + "/wertanphp").
QString defaultCacheDirectory();
// The cache file of a project folder inside a cache folder.
QString indexCacheFile(const QString& cacheDirectory, const QString& root);

std::string encodeIndexCache(const QString& root, const std::vector<FileEntry>& files);
// False (and nothing filled) when the bytes are not a whole cache of this version for `root`.
bool decodeIndexCache(std::string_view bytes, const QString& root, std::vector<FileEntry>* files);

bool writeIndexCache(const QString& file, const QString& root, const std::vector<FileEntry>& files,
                     QString* error);
bool readIndexCache(const QString& file, const QString& root, std::vector<FileEntry>* files);

} // namespace wertan::index
