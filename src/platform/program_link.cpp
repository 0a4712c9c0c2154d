// Program links; see program_link.h. Names are DOS-style and found by
// DosFiles, so a link in upper case finds a file in lower case.
#include "platform/program_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/dos_files.h"

namespace zem {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr const char* kShell = "/bin/sh";

bool is_script(std::string_view word) {
  if (word.size() < 4) return false;
  std::string ext(word.substr(word.size() - 4));
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return ext == ".BAT";
}

// Empty when `p` can be run as a program of that kind, else why not.
std::string unusable(const fs::path& p, bool script) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (script) return ::access(p.c_str(), R_OK) == 0 ? "" : "cannot be read";
  return ::access(p.c_str(), X_OK) == 0 ? "" : "not executable";
}

}  // namespace

std::vector<std::string> command_words(std::string_view command) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  for (;;) {
    const auto begin = command.find_first_not_of(kBlanks, pos);
    if (begin == std::string_view::npos) return words;
    const auto end = std::min(command.find_first_of(kBlanks, begin), command.size());
    words.emplace_back(command.substr(begin, end - begin));
    pos = end;
  }
}

bool leaves_base_dir(std::string_view word) {
  if (!word.empty() && (word.front() == '/' || word.front() == '\\')) return true;
  std::size_t start = 0;
  while (start <= word.size()) {
    const auto end = std::min(word.find_first_of("/\\", start), word.size());
    if (word.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

ProgramCall program_call(std::string_view command, const fs::path& base_dir, std::string_view path) {
  ProgramCall call;
  const auto words = command_words(command);
  if (words.empty()) {
    call.why = "the link names no program";
    return call;
  }
  const std::string& word = words.front();
  if (leaves_base_dir(word)) {
    call.why = word + ": a program outside the help base's directory is not run";
    return call;
  }
  const bool script = is_script(word);
  std::optional<fs::path> found;
  std::string refused;  // why the last file of that name was passed over
  auto consider = [&](const fs::path& dir) {
    const auto p = DosFiles(dir).resolve(word);
    if (!p) return;
    const std::string why = unusable(*p, script);
    if (why.empty())
      found = *p;
    else
      refused = p->string() + ": " + why;
  };
  consider(base_dir.empty() ? fs::path(".") : base_dir);
  // PATH only for a bare name, and only its absolute directories: an empty
  // or relative entry would mean the current directory.
  if (!found && word.find_first_of("/\\") == std::string::npos) {
    while (!found && !path.empty()) {
      const auto colon = std::min(path.find(':'), path.size());
      const std::string_view dir = path.substr(0, colon);
      path.remove_prefix(std::min(colon + 1, path.size()));
      if (!dir.empty() && dir.front() == '/') consider(fs::path(dir));
    }
  }
  if (!found) {
    call.why = refused.empty() ? word + ": no such program in the help base's directory or on PATH" : refused;
    return call;
  }
  call.program = (found->is_absolute() ? *found : fs::absolute(*found)).string();
  if (script) call.argv.emplace_back(kShell);
  call.argv.push_back(call.program);
  call.argv.insert(call.argv.end(), words.begin() + 1, words.end());
  return call;
}

}  // namespace zem
