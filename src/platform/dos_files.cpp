// DOS-style names and record files; see dos_files.h.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace zem {
namespace fs = std::filesystem;

RecordFile::RecordFile(std::vector<std::uint8_t> bytes, std::size_t record_length)
    : bytes_(std::move(bytes)), reclen_(record_length) {}

const std::uint8_t* RecordFile::record_ptr(std::int64_t r) const {
  if (r < 1) return nullptr;
  const auto end = static_cast<std::uint64_t>(r) * reclen_;
  if (end > bytes_.size()) return nullptr;
  return bytes_.data() + (end - reclen_);
}

std::string RecordFile::read(std::int64_t r) const {
  std::string rec(reclen_, ' ');
  if (r < 1) return rec;
  const auto start = static_cast<std::uint64_t>(r - 1) * reclen_;
  for (std::size_t i = 0; i < reclen_ && start + i < bytes_.size(); ++i)
    rec[i] = static_cast<char>(bytes_[start + i]);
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

// The entry of `dir` named `part`, exactly or else case-insensitively.
std::optional<fs::path> find_entry(const fs::path& dir, const std::string& part) {
  std::error_code ec;
  fs::path exact = dir / part;
  if (part == "." || part == ".." || fs::exists(fs::symlink_status(exact, ec))) return exact;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (iequal(n, part)) return dir / n;
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> DosFiles::resolve(std::string_view dos_name) const {
  bool absolute = false;
  const auto parts = components(dos_name, absolute);
  if (parts.empty()) return std::nullopt;
  fs::path p = absolute ? fs::path("/") : root_;
  for (const auto& part : parts) {
    auto next = find_entry(p, part);
    if (!next) return std::nullopt;
    p = *next;
  }
  return p;
}

fs::path DosFiles::target(std::string_view dos_name) const {
  bool absolute = false;
  const auto parts = components(dos_name, absolute);
  fs::path p = absolute ? fs::path("/") : root_;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto next = find_entry(p, parts[i]);
    p = next ? *next : p / parts[i];
  }
  return p;
}

namespace {

// Opens a regular file for reading without ever blocking (a FIFO or device
// under the name must not hang the program). Returns -1 on failure.
int open_regular(const fs::path& p) {
  int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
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

std::optional<std::vector<std::uint8_t>> DosFiles::read_all(std::string_view dos_name,
                                                            std::size_t max_bytes) const {
  auto p = resolve(dos_name);
  if (!p) return std::nullopt;
  int fd = open_regular(*p);
  if (fd < 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::uint8_t buf[65536];
  while (out.size() < max_bytes) {
    const std::size_t want = std::min(sizeof buf, max_bytes - out.size());
    ssize_t n = ::read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return out;
}

std::unique_ptr<RecordFile> DosFiles::open_records(std::string_view dos_name,
                                                   std::size_t record_length) const {
  auto bytes = read_all(dos_name);
  if (!bytes) return nullptr;
  return std::make_unique<RecordFile>(std::move(*bytes), record_length);
}

std::string DosFiles::write_atomic(std::string_view dos_name, std::string_view bytes) const {
  const fs::path dest = target(dos_name);
  fs::path tmp = dest;
  tmp += ".tmp" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return why;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return why;
  }
  if (::rename(tmp.c_str(), dest.c_str()) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return why;
  }
  return {};
}

}  // namespace zem
