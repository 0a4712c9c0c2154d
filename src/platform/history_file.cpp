// The shared question history; see history_file.h. The lock is a separate
// file: the history itself is replaced by rename, and a lock held on a
// replaced file would guard nothing.
#include "platform/history_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp437.h"

namespace zem {

namespace fs = std::filesystem;

namespace {

// More than a thousand questions of a full field ever take.
constexpr std::size_t kReadLimit = 4u << 20;

// Closes a descriptor when it goes (and with it any lock it holds).
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

enum class Read { kMissing, kUnreadable, kRead };

Read read_file(const fs::path& path, std::string& out) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return errno == ENOENT ? Read::kMissing : Read::kUnreadable;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return Read::kUnreadable;
  char buf[65536];
  while (out.size() < kReadLimit) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Read::kUnreadable;
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return Read::kRead;
}

// One line of the file as a CP437 question, or nothing when it is none.
std::optional<std::string> question_of(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string q;
  for (std::size_t pos = 0; pos < line.size();) {
    const auto cp = decode_utf8(line, pos);
    if (!cp || *cp < 32 || *cp == 127) return std::nullopt;
    const auto code = unicode_to_cp437(*cp);
    if (!code) return std::nullopt;
    q += static_cast<char>(*code);
  }
  return q;
}

std::vector<std::string> questions_of(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    const auto q = question_of(text.substr(0, nl));
    if (!q) break;
    if (!q->empty()) out.push_back(*q);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  if (out.size() > HistoryFile::kMaxLines)
    out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(HistoryFile::kMaxLines));
  return out;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes the file beside its place and renames it there.
bool replace(const fs::path& path, std::string_view bytes) {
  fs::path tmp = path;
  tmp += ".new" + std::to_string(::getpid());
  Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.get() < 0) return false;
  if (!write_all(fd.get(), bytes) || ::fsync(fd.get()) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> HistoryFile::load() const {
  std::string text;
  if (path_.empty() || read_file(path_, text) != Read::kRead) return {};
  return questions_of(text);
}

std::optional<std::vector<std::string>> HistoryFile::add(std::string_view question) const {
  if (path_.empty()) return std::nullopt;
  std::error_code ec;
  fs::create_directories(path_.parent_path(), ec);
  fs::path lock_path = path_;
  lock_path += ".lock";
  Fd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.get() < 0) return std::nullopt;
  while (::flock(lock.get(), LOCK_EX) != 0)
    if (errno != EINTR) return std::nullopt;

  std::string text;
  const Read got = read_file(path_, text);
  if (got == Read::kUnreadable) return std::nullopt;
  std::vector<std::string> lines = questions_of(text);
  // Code 0 has no character a line could hold; the editors never type it.
  if (question.empty() || question.find('\0') != std::string_view::npos ||
      (!lines.empty() && lines.back() == question))
    return lines;
  lines.emplace_back(question);
  if (lines.size() > kMaxLines) lines.erase(lines.begin());

  std::string out;
  for (const auto& l : lines) out += cp437_to_utf8(l) + "\n";
  if (!replace(path_, out)) return std::nullopt;
  return lines;
}

fs::path history_path(const char* xdg_state_home, const char* home) {
  if (xdg_state_home && *xdg_state_home) return fs::path(xdg_state_home) / "zem" / "history";
  if (home && *home) return fs::path(home) / ".local" / "state" / "zem" / "history";
  return {};
}

}  // namespace zem
