// What became of each manual page, kept beside a base so that the next
// import formats only pages that changed. One file per page in a
// directory, named by a hash of the page's path and holding the path, size
// and modification time the entry was made from, the zemc that made it,
// and the length and CRC-32 of what it keeps: an entry whose page now
// differs in any of them, that another zemc made, or whose bytes are not
// all there and whole, is not used (the page is formatted again). Entries
// are written whole (a temporary file renamed into place), so an
// interrupted import leaves nothing half written; prune() removes the
// entries this run did not use. Safe to use from the import's worker
// threads.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "info_manuals.h"

namespace zemc {

class RenderCache {
 public:
  // `maker` names the program that reads and writes the entries (its
  // version and build): what one zemc kept may mean something else to another.
  RenderCache(std::filesystem::path dir, std::string maker) : dir_(std::move(dir)), maker_(std::move(maker)) {}

  // What was kept for the file as it is now, or nothing.
  std::optional<std::string> find(const FileStamp& stamp);
  // Keeps `data` for the file as stamp describes it.
  void put(const FileStamp& stamp, std::string_view data);
  // Removes the entries neither found nor put since the cache was made.
  void prune();

  std::size_t hits() const;
  std::size_t misses() const;

 private:
  std::filesystem::path entry(const std::filesystem::path& page) const;
  std::string header(const FileStamp& stamp) const;

  std::filesystem::path dir_;
  std::string maker_;
  mutable std::mutex mutex_;
  std::set<std::string> used_;  // entry file names
  std::size_t hits_ = 0, misses_ = 0;
};

}  // namespace zemc
