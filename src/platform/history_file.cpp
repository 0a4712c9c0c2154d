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
#include "platform/file_io.h"

namespace zem {

namespace fs = std::filesystem;

namespace {

// More than a thousand questions of a full field ever take: of a larger
// file only its last this many bytes are read.
constexpr std::size_t kReadLimit = 4u << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class Read { kMissing, kUnreadable, kRead };

// The file's text from the start of its first whole line within the last
// kReadLimit bytes, without a byte-order mark at its very start.
Read read_file(const fs::path& path, std::string& out) {
  const UniqueFd fd = open_regular(path);
  if (!fd) return errno == ENOENT ? Read::kMissing : Read::kUnreadable;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Read::kUnreadable;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // From one byte before the last kReadLimit: where that byte ends a line,
  // the next line is whole.
  const std::uint64_t from = size > kReadLimit ? size - kReadLimit - 1 : 0;
  if (from > 0 && ::lseek(fd.get(), static_cast<off_t>(from), SEEK_SET) < 0) return Read::kUnreadable;
  std::vector<std::uint8_t> bytes;
  if (!read_fully(fd.get(), bytes, kReadLimit + 1)) return Read::kUnreadable;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (from > 0) {
    const auto nl = text.find('\n');
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
  } else if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  out.assign(text);
  return Read::kRead;
}

// One line of the file (without its LF) as a CP437 question, or nothing
// when it is none.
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

// The file's lines as read: each a question, or a line kept as it is
// because it cannot be one (another program's, a newer zem's, damage).
// Empty lines carry nothing and go.
struct Line {
  std::string bytes;  // as in the file, without its LF
  std::optional<std::string> question;
};

std::vector<Line> lines_of(std::string_view text) {
  std::vector<Line> out;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    const std::string_view bytes = text.substr(0, nl);
    auto q = question_of(bytes);
    if (!q || !q->empty()) out.push_back({std::string(bytes), std::move(q)});
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

// The newest kMaxLines questions, oldest first.
std::vector<std::string> questions_of(const std::vector<Line>& lines) {
  std::vector<std::string> out;
  for (const Line& l : lines)
    if (l.question) out.push_back(*l.question);
  if (out.size() > HistoryFile::kMaxLines)
    out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(HistoryFile::kMaxLines));
  return out;
}

}  // namespace

std::vector<std::string> HistoryFile::load() const {
  std::string text;
  if (path_.empty() || read_file(path_, text) != Read::kRead) return {};
  return questions_of(lines_of(text));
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
  std::vector<Line> lines = lines_of(text);
  std::vector<std::string> questions = questions_of(lines);
  // Code 0 has no character a line could hold; the editors never type it.
  if (question.empty() || question.find('\0') != std::string_view::npos ||
      (!questions.empty() && questions.back() == question))
    return questions;
  lines.push_back({cp437_to_utf8(question), std::string(question)});
  questions.emplace_back(question);
  // The oldest questions past the limit go; the lines that are no
  // questions stay where they are.
  std::size_t extra = 0;
  for (const Line& l : lines) extra += l.question.has_value();
  extra = extra > kMaxLines ? extra - kMaxLines : 0;
  if (questions.size() > kMaxLines) questions.erase(questions.begin());

  std::string out;
  for (const Line& l : lines) {
    if (l.question && extra > 0) {
      --extra;
      continue;
    }
    out += l.bytes + "\n";
  }
  // A kept line that begins with a mark, now first in the file, would lose
  // it at the next reading, which takes a mark at the start for the file's.
  if (out.starts_with(kByteOrderMark)) out.insert(0, kByteOrderMark);
  if (!replace_file(path_, out, 0600).empty()) return std::nullopt;
  return questions;
}

fs::path history_path(const char* xdg_state_home, const char* home) {
  // A relative value is to be ignored: it would put the history wherever
  // zem happened to be started.
  if (xdg_state_home && *xdg_state_home == '/') return fs::path(xdg_state_home) / "zem" / "history";
  if (home && *home) return fs::path(home) / ".local" / "state" / "zem" / "history";
  return {};
}

}  // namespace zem
