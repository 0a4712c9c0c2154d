// DOS-style names and record files; see dos_files.h.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

namespace zem {
namespace fs = std::filesystem;

RecordFile::RecordFile(std::vector<std::uint8_t> bytes, std::size_t record_length)
    : bytes_(std::move(bytes)), data_(bytes_.data()), size_(bytes_.size()), reclen_(record_length) {}

RecordFile::RecordFile(MappedFile file, std::size_t record_length)
    : mapped_(std::move(file)), data_(mapped_.data()), size_(mapped_.size()), reclen_(record_length) {}

const std::uint8_t* RecordFile::record_ptr(std::int64_t r) const {
  if (r < 1 || reclen_ == 0) return nullptr;
  // Past any 64-bit offset: a record number that large is outside every file.
  if (static_cast<std::uint64_t>(r) > size_ / reclen_) return nullptr;
  return data_ + (static_cast<std::uint64_t>(r) - 1) * reclen_;
}

std::string RecordFile::read(std::int64_t r) const {
  std::string rec(reclen_, ' ');
  if (r < 1 || reclen_ == 0) return rec;
  const auto index = static_cast<std::uint64_t>(r - 1);
  if (index > size_ / reclen_) return rec;  // (and the offset cannot overflow)
  const std::uint64_t at = index * reclen_;
  if (at < size_) std::memcpy(rec.data(), data_ + at, static_cast<std::size_t>(std::min<std::uint64_t>(reclen_, size_ - at)));
  return rec;
}

DosFiles::DosFiles(fs::path root) : root_(std::move(root)) {}

namespace {

std::vector<std::string> components(std::string_view name, bool& absolute) {
  std::vector<std::string> parts;
  absolute = !name.empty() && (name[0] == '\\' || name[0] == '/');
  std::string cur;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

bool iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
           return up(x) == up(y);
         });
}

// The entry of `dir` named `part`: as written, else in upper case, else the
// first in byte order of those that differ from it only in case. The
// order makes the choice the same on every run.
std::optional<fs::path> find_entry(const fs::path& dir, const std::string& part) {
  std::error_code ec;
  fs::path exact = dir / part;
  if (part == "." || part == ".." || fs::exists(fs::symlink_status(exact, ec))) return exact;
  std::string upper = part;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (fs::path up = dir / upper; fs::exists(fs::symlink_status(up, ec))) return up;
  std::optional<std::string> best;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (iequal(n, part) && (!best || n < *best)) best = std::move(n);
  }
  if (!best) return std::nullopt;
  return dir / *best;
}

// The directory of `dir` named `part`: as written; else the one entry that
// differs from it only in case (a link's upper-cased text still finds a
// lower-case directory); where several do, none, rather than a guess.
std::optional<fs::path> find_dir(const fs::path& dir, const std::string& part) {
  std::error_code ec;
  fs::path exact = dir / part;
  if (part == "." || part == ".." || fs::exists(fs::symlink_status(exact, ec))) return exact;
  std::optional<fs::path> only;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!iequal(it->path().filename().string(), part)) continue;
    if (only) return std::nullopt;
    only = dir / it->path().filename();
  }
  return only;
}

// The directory part of a name, found as above.
std::optional<fs::path> directory_of(const fs::path& start, const std::vector<std::string>& parts) {
  fs::path p = start;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    auto next = find_dir(p, parts[i]);
    if (!next) return std::nullopt;
    p = std::move(*next);
  }
  return p;
}

}  // namespace

std::optional<fs::path> DosFiles::resolve(std::string_view dos_name) const {
  bool absolute = false;
  const auto parts = components(dos_name, absolute);
  if (parts.empty()) return std::nullopt;
  const auto dir = directory_of(absolute ? fs::path("/") : root_, parts);
  if (!dir) return std::nullopt;
  return find_entry(*dir, parts.back());
}

fs::path DosFiles::target(std::string_view dos_name) const {
  bool absolute = false;
  const auto parts = components(dos_name, absolute);
  fs::path p = absolute ? fs::path("/") : root_;
  if (const auto dir = directory_of(p, parts)) {
    p = *dir;
  } else {
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) p /= parts[i];
  }
  if (parts.empty()) return p;
  const auto found = find_entry(p, parts.back());
  return found ? *found : p / parts.back();
}

namespace {

// Opens a regular file for reading without ever blocking (a FIFO or device
// under the name must not hang the program). Returns -1 on failure, with
// errno set (EISDIR for a directory, EINVAL for another kind of file).
int open_regular(const fs::path& p) {
  int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

std::string open_failure(int err) {
  if (err == EINVAL) return "not a regular file";
  if (err == EISDIR) return "a directory";
  return std::strerror(err);
}

}  // namespace

bool DosFiles::exists(std::string_view dos_name) const {
  auto p = resolve(dos_name);
  if (!p) return false;
  int fd = open_regular(*p);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

int DosFiles::open_named(std::string_view dos_name, bool& missing, std::string& why) const {
  const auto p = resolve(dos_name);
  const int fd = p ? open_regular(*p) : -1;
  if (fd < 0) {
    missing = !p || errno == ENOENT;  // (ENOENT: a link that leads nowhere)
    why = missing ? "missing" : open_failure(errno);
  }
  return fd;
}

DosFiles::Read DosFiles::read_file(std::string_view dos_name, std::size_t max_bytes) const {
  Read r;
  const int fd = open_named(dos_name, r.missing, r.why);
  if (fd < 0) return r;
  std::vector<std::uint8_t> out;
  std::uint8_t buf[65536];
  while (out.size() < max_bytes) {
    const std::size_t want = std::min(sizeof buf, max_bytes - out.size());
    const ssize_t n = ::read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.why = std::strerror(errno);
      ::close(fd);
      return r;
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  r.bytes = std::move(out);
  return r;
}

std::optional<std::vector<std::uint8_t>> DosFiles::read_all(std::string_view dos_name,
                                                            std::size_t max_bytes) const {
  return read_file(dos_name, max_bytes).bytes;
}

DosFiles::Mapped DosFiles::map_file(std::string_view dos_name) const {
  Mapped m;
  const int fd = open_named(dos_name, m.missing, m.why);
  if (fd < 0) return m;
  m.file = MappedFile::map(fd);
  ::close(fd);
  m.unmappable = !m.file;
  return m;
}

std::unique_ptr<RecordFile> DosFiles::open_records(std::string_view dos_name,
                                                   std::size_t record_length) const {
  auto p = resolve(dos_name);
  if (!p) return nullptr;
  const int fd = open_regular(*p);
  if (fd < 0) return nullptr;
  auto mapped = MappedFile::map(fd);
  ::close(fd);
  if (mapped) return std::make_unique<RecordFile>(std::move(*mapped), record_length);
  // Not mappable (or too many mappings): read it whole instead.
  auto bytes = read_all(dos_name);
  if (!bytes) return nullptr;
  return std::make_unique<RecordFile>(std::move(*bytes), record_length);
}

std::string DosFiles::write_atomic(std::string_view dos_name, std::string_view bytes) const {
  const fs::path dest = target(dos_name);
  // A fresh name of our own beside the file, created exclusively and never
  // through a link: nothing planted under any name is followed or
  // overwritten. The file gets the mode a new file would have (the umask
  // applies), or the old file's.
  std::random_device random;
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = dest.string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(random());
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return std::strerror(errno);
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return std::string(std::strerror(err));
  };
  struct stat old {};
  if (::stat(dest.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0)
    return fail(errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno);
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return why;
  }
  if (::rename(tmp.c_str(), dest.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return why;
  }
  return {};
}

}  // namespace zem
