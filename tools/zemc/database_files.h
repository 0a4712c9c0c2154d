// A help database's files as bytes, for the decompiler and the checker:
// NAME.AX1 .. NAME.ADB, NAME.MK and the manifest NAME.SUM, found as zem
// finds them (see DosFiles).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "query/database.h"
#include "query/manifest.h"

namespace zemc {

struct DatabaseFiles {
  std::string name;  // the base name as given, without a database extension
  std::array<std::optional<std::vector<std::uint8_t>>, 8> files;  // [1..7]; nothing when missing or unreadable
  std::array<std::string, 8> why;  // [1..7]: why a file has no bytes ("missing", "Permission denied"...)
  std::optional<std::vector<std::uint8_t>> mk;  // its first 64 KiB at most: zem reads no more
  std::string mk_why;  // empty when read or absent; else why the file there cannot be read
  std::optional<std::vector<std::uint8_t>> sum;  // the manifest (a little more than it may hold, at most)
  std::string sum_why;  // as mk_why

  std::string file_name(int n) const { return name + std::string(zem::kExtensions[static_cast<std::size_t>(n)]); }
  std::string mk_name() const { return name + std::string(zem::kDefaultPhraseExt); }
  std::string sum_name() const { return name + std::string(zem::kManifestExt); }
  // Whole records of file n (a partial last record is left out).
  std::size_t records(int n) const;
  const std::uint8_t* record(int n, std::size_t r) const;  // r from 1
};

// `name` may carry one of the database extensions; it is dropped.
DatabaseFiles read_database_files(std::string_view name);

// A key record's text (first `width` bytes without trailing spaces).
std::string key_text(const std::uint8_t* rec, std::size_t width = zem::kKeyTextLength);

}  // namespace zemc
