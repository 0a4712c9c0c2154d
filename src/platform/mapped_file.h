// A regular file mapped read-only, as it was when it was opened: the
// database's record files are read in place, so a large file costs nothing
// until its records are read, and a huge sparse one costs nothing at all.
//
// A file may change while it is mapped (an author rebuilding a help base).
// Replaced or grown, it changes nothing here: the mapping keeps the file as
// opened, at its size then. Cut short in place, the bytes past its new end
// read as zeros (shown as blanks): the kernel gives zeros for the rest of
// the last page, and for pages past it, whose reads would fault (SIGBUS),
// a handler of this module maps a page of zeros, and the program goes on.
// Faults anywhere else go to the handler installed before.
#pragma once

#include <cstdint>
#include <optional>

namespace zem {

class MappedFile {
 public:
  MappedFile() = default;
  // Maps the whole of the open regular file `fd` (which may be closed
  // afterwards); nothing when it cannot be mapped.
  static std::optional<MappedFile> map(int fd);
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const std::uint8_t* data() const { return data_; }
  std::uint64_t size() const { return size_; }
  // Lets go of the pages wholly inside [from, to) that a pass over the file
  // has read: they stay readable (read again when touched), but a pass over
  // a huge file holds only what it reads at a time.
  void drop_pages(std::uint64_t from, std::uint64_t to) const;

 private:
  void release();

  const std::uint8_t* data_ = nullptr;  // null for an empty file
  std::uint64_t size_ = 0;
  int slot_ = -1;  // where the fault handler knows the mapping
};

}  // namespace zem
