// The shared question history; see history_file.h. The lock is a separate
// file: the history itself is replaced by rename, and a lock held on a
// replaced file would guard nothing.
#include "platform/history_file.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/cp437.h"
#include "platform/file_io.h"

namespace zem {

namespace fs = std::filesystem;

namespace {

// More than a thousand questions of a full field ever take.
constexpr std::size_t kReadLimit = 4u << 20;

enum class Read { kMissing, kUnreadable, kRead };

Read read_file(const fs::path& path, std::string& out) {
  const UniqueFd fd = open_regular(path);
  if (!fd) return errno == ENOENT ? Read::kMissing : Read::kUnreadable;
  std::vector<std::uint8_t> bytes;
  if (!read_fully(fd.get(), bytes, kReadLimit)) return Read::kUnreadable;
  out.assign(bytes.begin(), bytes.end());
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
  const UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock) return std::nullopt;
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
  if (!replace_file(path_, out, 0600).empty()) return std::nullopt;
  return lines;
}

fs::path history_path(const char* xdg_state_home, const char* home) {
  if (xdg_state_home && *xdg_state_home) return fs::path(xdg_state_home) / "zem" / "history";
  if (home && *home) return fs::path(home) / ".local" / "state" / "zem" / "history";
  return {};
}

}  // namespace zem
