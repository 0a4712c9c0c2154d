// DOS-style file names on a Unix file system, and record files read by
// record number. A name uses `\` (or `/`) between directories. A directory
// is taken as written where it exists, else where exactly one differs from
// it only in case; the file name is matched case-insensitively. zem and
// zemc find files through this one resolver, so they always open the same.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/mapped_file.h"

namespace zem {

// A file of fixed-length records, read by record number (from 1), as it was
// when it was opened: mapped in place (see mapped_file.h), or held in memory
// (a file built by a test).
class RecordFile {
 public:
  RecordFile(std::vector<std::uint8_t> bytes, std::size_t record_length);
  RecordFile(MappedFile file, std::size_t record_length);
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  std::size_t record_length() const { return reclen_; }
  std::uint64_t size_bytes() const { return size_; }
  // Record r (from 1). A record wholly or partly outside the file reads as
  // blanks (spaces) where the file has no bytes.
  std::string read(std::int64_t r) const;
  // Pointer to record r when it lies wholly inside the file, else nullptr.
  const std::uint8_t* record_ptr(std::int64_t r) const;
  // The whole file.
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  // Lets go of what reading records [first, first + count) brought into
  // memory (see MappedFile::drop_pages); they stay readable.
  void drop_records(std::int64_t first, std::int64_t count) const;

 private:
  std::vector<std::uint8_t> bytes_;
  MappedFile mapped_;
  const std::uint8_t* data_;
  std::uint64_t size_;
  std::size_t reclen_;
};

class DosFiles {
 public:
  // Relative names are taken from `root` (the current directory by default).
  explicit DosFiles(std::filesystem::path root = {});
  const std::filesystem::path& root() const { return root_; }

  // The existing file a DOS-style name designates, if any: the directories
  // as above, the last component as written, else in upper case, else the
  // first entry (in byte order) equal to it ignoring case.
  std::optional<std::filesystem::path> resolve(std::string_view dos_name) const;
  // Where a new file of that name would go (directories resolved as above).
  std::filesystem::path target(std::string_view dos_name) const;
  // True when the name designates a regular file that can be opened for reading.
  bool exists(std::string_view dos_name) const;

  // A file read (at most max_bytes of it), or why it could not be.
  struct Read {
    std::optional<std::vector<std::uint8_t>> bytes;
    bool missing = false;  // nothing has that name
    std::string why;       // when there are no bytes: "missing", "is a directory", "Permission denied"...
  };
  Read read_file(std::string_view dos_name, std::size_t max_bytes = SIZE_MAX) const;
  // The bytes of read_file, or nothing when the file cannot be read.
  std::optional<std::vector<std::uint8_t>> read_all(std::string_view dos_name,
                                                    std::size_t max_bytes = SIZE_MAX) const;
  // A file mapped in place (see mapped_file.h), or why it could not be.
  struct Mapped {
    std::optional<MappedFile> file;
    bool missing = false;   // nothing has that name
    bool unmappable = false;  // a readable file that cannot be mapped: read it instead
    std::string why;
  };
  Mapped map_file(std::string_view dos_name) const;
  // The record file of that name, mapped; nothing when it cannot be read.
  std::unique_ptr<RecordFile> open_records(std::string_view dos_name, std::size_t record_length) const;
  // Replace a file atomically (written beside it, then renamed over it).
  // Returns an empty text on success, else the reason.
  std::string write_atomic(std::string_view dos_name, std::string_view bytes) const;

 private:
  // The regular file of that name opened for reading, or nothing with why not.
  UniqueFd open_named(std::string_view dos_name, bool& missing, std::string& why) const;

  std::filesystem::path root_;
};

}  // namespace zem
