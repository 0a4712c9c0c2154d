// The question history: the input's first piece is the history file as
// found, the second a question (CP437) added to it. Whatever the file
// holds, reading it never fails, the question added is the newest one, and
// every line that is no question is still in the rewritten file, byte for
// byte and in its order.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/history_file.h"
#include "scratch.h"

namespace {

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    out.emplace_back(text.substr(0, nl));
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

std::string read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zem;
  const auto parts = fuzz::pieces(fuzz::as_text(data, size));
  const std::string before(parts[0]);
  const std::string question(parts.size() > 1 ? parts[1].substr(0, 78) : "a question");
  fuzz::scratch().write("history", before);
  const HistoryFile history(fuzz::scratch().path() / "history");
  const std::vector<std::string> read_before = history.load();
  if (read_before.size() > HistoryFile::kMaxLines) std::abort();

  const auto after = history.add(question);
  if (!after) std::abort();
  const bool adds = !question.empty() && question.find('\0') == std::string::npos &&
                    (read_before.empty() || read_before.back() != question);
  if (adds && after->back() != question) std::abort();
  if (history.load() != *after) std::abort();

  // The lines it could not read, in their order, are all in the new file.
  // A line is one it could read when, after a question, it reads as one.
  const HistoryFile one_line(fuzz::scratch().path() / "line");
  std::vector<std::string> unread;
  const auto old_lines = lines_of(before);
  for (std::size_t i = 0; i < old_lines.size(); ++i) {
    std::string line = old_lines[i];
    if (i == 0 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);  // a mark at the start is no line's
    if (line.empty() || line == "\r") continue;  // nothing to keep
    fuzz::scratch().write("line", "x\n" + line);
    if (one_line.load().size() == 1) unread.push_back(line);
  }
  auto new_lines = lines_of(read(fuzz::scratch().path() / "history"));
  // A file left as it was (the question was already the newest) keeps its
  // mark at the start, which again is no line's.
  if (!new_lines.empty() && new_lines[0].starts_with("\xEF\xBB\xBF")) new_lines[0].erase(0, 3);
  std::size_t at = 0;
  for (const auto& u : unread) {
    while (at < new_lines.size() && new_lines[at] != u) ++at;
    if (at == new_lines.size()) std::abort();
    ++at;
  }
  return 0;
}
