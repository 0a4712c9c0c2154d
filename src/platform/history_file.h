// The questions asked before, kept in a text file that every zem process
// of the user shares: UTF-8, one question a line, the oldest first, at most
// kMaxLines. Adding a question takes a lock beside the file, reads what is
// there (other processes may have added to it), appends, and replaces the
// file in one rename, so neither a crash nor a second process loses a line.
// A file that cannot be read or written is no error: the history is then
// simply empty, or not kept.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zem {

class HistoryFile {
 public:
  static constexpr std::size_t kMaxLines = 1000;

  explicit HistoryFile(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& path() const { return path_; }

  // The questions as CP437 texts, oldest first: the newest kMaxLines. A
  // line that is no question (not UTF-8, a control character, a character
  // code page 437 lacks) is passed over, and kept as it is when the file is
  // written again; a byte-order mark at the start is passed over. Of a file
  // over 4 MiB only the end is read. Empty when unreadable.
  std::vector<std::string> load() const;

  // Appends a question (CP437; an empty one, or one equal to the newest
  // line, adds nothing) and returns the history as it now stands, or
  // nothing when the file could not be written. A file that exists but
  // cannot be read is left alone.
  std::optional<std::vector<std::string>> add(std::string_view question) const;

 private:
  std::filesystem::path path_;
};

// $XDG_STATE_HOME/zem/history, else $HOME/.local/state/zem/history; empty
// when neither is set. A relative XDG_STATE_HOME counts as unset. Takes the variables' values (null when unset).
std::filesystem::path history_path(const char* xdg_state_home, const char* home);

}  // namespace zem
