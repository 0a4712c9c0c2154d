// A help database's files as bytes, for the decompiler and the checker:
// NAME.AX1 .. NAME.ADB, NAME.MK, the text index NAME.FTX and the manifest
// NAME.SUM, found as zem finds them (see DosFiles).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/mapped_file.h"
#include "query/database.h"
#include "query/manifest.h"
#include "query/text_index.h"

namespace zemc {

// One file's bytes: mapped in place, so a huge (or huge and sparse) topic
// base costs only what is read of it, or read whole where the file cannot
// be mapped.
class FileBytes {
 public:
  // How much a pass over a file reads before it lets go of it.
  static constexpr std::size_t kPassPiece = std::size_t{8} << 20;

  explicit FileBytes(zem::MappedFile file) : bytes_(std::move(file)) {}
  explicit FileBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::span<const std::uint8_t> span() const;
  const std::uint8_t* data() const { return span().data(); }
  std::size_t size() const { return span().size(); }
  // Lets go of the memory of bytes [from, to) that a pass over the file is
  // done with (they stay readable): a pass over a huge file holds only a
  // little of it at a time.
  void done_with(std::size_t from, std::size_t to) const;
  // The CRC-32 of the whole file, read in that way.
  std::uint32_t crc32() const;

 private:
  std::variant<zem::MappedFile, std::vector<std::uint8_t>> bytes_;
};

struct DatabaseFiles {
  std::string name;  // the base name as given, without a database extension
  std::array<std::optional<FileBytes>, 8> files;  // [1..7]; nothing when missing or unreadable
  std::array<std::string, 8> why;  // [1..7]: why a file has no bytes ("missing", "Permission denied"...)
  std::optional<std::vector<std::uint8_t>> mk;  // its first 64 KiB at most: zem reads no more
  std::string mk_why;  // empty when read or absent; else why the file there cannot be read
  std::optional<FileBytes> ftx;  // the text index; nothing when missing or unreadable
  std::string ftx_why;           // as mk_why
  std::optional<std::vector<std::uint8_t>> sum;  // the manifest (a little more than it may hold, at most)
  std::string sum_why;  // as mk_why

  std::string file_name(int n) const { return name + std::string(zem::kExtensions[static_cast<std::size_t>(n)]); }
  std::string mk_name() const { return name + std::string(zem::kDefaultPhraseExt); }
  std::string sum_name() const { return name + std::string(zem::kManifestExt); }
  std::string ftx_name() const { return name + std::string(zem::kTextIndexExt); }
  // Whole records of file n (a partial last record is left out).
  std::size_t records(int n) const;
  const std::uint8_t* record(int n, std::size_t r) const;  // r from 1
};

// `name` is taken as zem takes it (see base_name): HELP.AX1 names HELP.
DatabaseFiles read_database_files(std::string_view name);

// A key record's text (first `width` bytes without trailing spaces).
std::string key_text(const std::uint8_t* rec, std::size_t width = zem::kKeyTextLength);

}  // namespace zemc
