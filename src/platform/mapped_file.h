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
//
// The system may hold a file's cached pages in pieces of up to 2 MB, and
// where a mapping lies on the 2 MB boundaries of the file's offsets, it
// maps such a piece whole for one byte read (counted in the program's
// memory; the advice MADV_RANDOM and MADV_NOHUGEPAGE change nothing). A
// mapping is therefore placed a page off those boundaries: then a read
// maps what lies around it (some 64 KB), and a question that reads a few
// bytes of the text index here and there holds that, not 2 MB a place.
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
  // Lets go of what reading [from, to) brought into the program's memory:
  // the pages stay readable (mapped again when touched), but a pass over a
  // huge file holds only what it reads at a time, and a reader done with a
  // few records does not keep them. The system maps a file's cached pages
  // in pieces as large as kPiece, aligned in the file, and one byte read
  // may map all of its piece; so what is let go is every kPiece-aligned
  // piece [from, to) touches (what else of them is read next is mapped
  // again, at the cost of a fault).
  void drop_pages(std::uint64_t from, std::uint64_t to) const;
  static constexpr std::uint64_t kPiece = std::uint64_t{2} << 20;

 private:
  void release();

  const std::uint8_t* data_ = nullptr;  // null for an empty file
  std::uint64_t size_ = 0;
  int slot_ = -1;  // where the fault handler knows the mapping
};

}  // namespace zem
