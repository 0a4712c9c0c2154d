// Files at the level of the system calls: a descriptor owned by one object,
// a regular file opened without ever blocking, whole reads and writes that
// go on after a signal, and a file replaced all at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zem {

// A file descriptor, closed (with any lock it holds) when the object goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& o) noexcept : fd_(o.release()) {}
  UniqueFd& operator=(UniqueFd&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = o.release();
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    const int f = fd_;
    fd_ = -1;
    return f;
  }
  void reset();

 private:
  int fd_ = -1;
};

// A regular file opened for reading. A FIFO or device under the name must
// not hang the program, so nothing else is opened: on failure the
// descriptor is empty and errno says why (EISDIR for a directory, EINVAL
// for another kind of file).
UniqueFd open_regular(const std::filesystem::path& path);
// What a failed open_regular's errno means, for a message.
std::string open_failure(int err);

// Reads up to max_bytes (all of the file by default); false with errno set
// when a read fails. What was read before a failure stays in `out`.
bool read_fully(int fd, std::vector<std::uint8_t>& out, std::size_t max_bytes = SIZE_MAX);
// Writes all of `bytes`; false with errno set when a write fails.
bool write_fully(int fd, std::string_view bytes);

// Replaces `dest` all at once: the bytes go to a fresh file beside it
// (created exclusively, never through a link), reach the disk, and the file
// is renamed over `dest`, so a reader sees the old file or the new one
// whole, even after a crash. The new file keeps the old one's mode, or
// has `mode` (less the umask) when there was none. Empty on success, else
// the reason.
std::string replace_file(const std::filesystem::path& dest, std::string_view bytes, unsigned mode = 0666);

// Writes a file (created, or truncated) whole; with `sync`, its bytes
// reach the disk before this returns, as they must before the file is
// renamed over another. Empty on success, else the reason.
std::string write_new_file(const std::filesystem::path& path, std::string_view bytes, bool sync);

}  // namespace zem
