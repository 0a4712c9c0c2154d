// Descriptors, whole reads and writes, and the atomic replace; see file_io.h.
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace zem {

namespace fs = std::filesystem;

void UniqueFd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

UniqueFd open_regular(const fs::path& path) {
  // Without O_NONBLOCK, opening a FIFO for reading would wait for a writer before its type could
  // be checked.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return fd;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    // Kept aside because closing the descriptor may overwrite errno, which open_named hands to
    // open_failure.
    const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    fd.reset();
    errno = err;
  }
  return fd;
}

std::string open_failure(int err) {
  if (err == EINVAL) return "not a regular file";
  if (err == EISDIR) return "a directory";
  return std::strerror(err);
}

bool read_fully(int fd, std::vector<std::uint8_t>& out, std::size_t max_bytes) {
  std::uint8_t buf[65536];
  while (out.size() < max_bytes) {
    // The limit counts what `out` already held. If it was empty and max_bytes is 100000, a full
    // first read of 65536 leaves a request for 34464.
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, max_bytes - out.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  return true;
}

bool write_fully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

namespace {

// Writes, syncs when asked, and closes: a close can report a write the
// disk refused.
std::string finish(UniqueFd fd, std::string_view bytes, bool sync) {
  if (!write_fully(fd.get(), bytes) || (sync && ::fsync(fd.get()) != 0)) return std::strerror(errno);
  // release() gives up ownership first, so the destructor does not close the same number again, by
  // then perhaps reused by another open.
  if (::close(fd.release()) != 0) return std::strerror(errno);
  return {};
}

}  // namespace

std::string replace_file(const fs::path& dest, std::string_view bytes, unsigned mode) {
  // A fresh name of our own beside the file, created exclusively and never
  // through a link: nothing planted under any name is followed or
  // overwritten.
  std::random_device random;
  std::string tmp;
  UniqueFd fd;
  for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
    tmp = dest.string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(random());
    fd = UniqueFd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    // Only a name already taken is worth another try; other errors end the loop with errno still
    // set for the return below.
    if (!fd && errno != EEXIST) break;
  }
  if (!fd) return std::strerror(errno);
  std::string why;
  struct stat old {};
  // The umask may have cut the mode given to open, so the old file's permission bits are set
  // explicitly, before the rename puts the new file under `dest`.
  if (::stat(dest.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd.get(), old.st_mode & 07777) != 0)
    why = std::strerror(errno);
  // Each step runs only while `why` is empty, so a failed chmod, write, sync or close never
  // reaches the rename and `dest` stays as it was.
  if (why.empty()) why = finish(std::move(fd), bytes, true);
  if (why.empty() && ::rename(tmp.c_str(), dest.c_str()) != 0) why = std::strerror(errno);
  if (!why.empty()) ::unlink(tmp.c_str());
  return why;
}

std::string write_new_file(const fs::path& path, std::string_view bytes, bool sync) {
  // Truncates in place, so the old content is gone even when the write then fails; replace_file
  // keeps it.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  std::string why = fd ? finish(std::move(fd), bytes, sync) : std::strerror(errno);
  return why.empty() ? why : path.string() + ": " + why;
}

}  // namespace zem
