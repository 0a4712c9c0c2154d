// What the import tests share: running zemc and zem in a directory, and a
// written base read back phrase by phrase.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "inspect/database_files.h"
#include "query/database.h"
#include "temp_dir.h"

namespace zemc::testing {

using zem::testing::TempDir;

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs a shell command line in dir; standard output and error kept apart.
inline Outcome run_in(const TempDir& dir, const std::string& command) {
  const std::string cmd = "cd '" + dir.path().string() + "' && " + command + " >out.txt 2>err.txt";
  const int rc = std::system(cmd.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, dir.read("out.txt"), dir.read("err.txt")};
}

inline std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline const std::string kZemc = quoted(ZEMC_BINARY);
inline const std::string kZem = quoted(ZEM_BINARY);

// A written base, read back: which topic a phrase leads to, and its lines.
class Base {
 public:
  explicit Base(const std::filesystem::path& name) : db_(zemc::read_database_files(name.string())) {}

  // Lines of the topic the phrase leads to; empty when no index holds it.
  std::vector<std::string> topic(const std::string& phrase) const {
    const int n = static_cast<int>(std::count(phrase.begin(), phrase.end(), ' ')) + 1;
    if (n > 4 || !db_.files[static_cast<std::size_t>(n)]) return {};
    for (std::size_t r = 1; r <= db_.records(n); ++r) {
      const auto rec = zem::KeyRec::from(db_.record(n, r));
      if (rec.key_text() != phrase) continue;
      const auto ref = rec.topic();
      std::vector<std::string> lines;
      const auto& adb = *db_.files[zem::kTopicBase];
      for (int k = 0; k < ref.line_count; ++k) {
        const auto at = (static_cast<std::size_t>(ref.first_line) - 1 + static_cast<std::size_t>(k)) * zem::kLineRecLength;
        std::string line(reinterpret_cast<const char*>(adb.data()) + at, zem::kLineRecLength);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(std::move(line));
      }
      return lines;
    }
    return {};
  }

  std::set<std::string> keys(int n, std::size_t width = zem::kKeyTextLength) const {
    std::set<std::string> out;
    if (!db_.files[static_cast<std::size_t>(n)]) return out;
    for (std::size_t r = 1; r <= db_.records(n); ++r) out.insert(zemc::key_text(db_.record(n, r), width));
    return out;
  }

  std::string first_line(const std::string& phrase) const {
    const auto t = topic(phrase);
    return t.empty() ? std::string("(no topic)") : t.front();
  }

 private:
  zemc::DatabaseFiles db_;
};

inline bool has_line(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

}  // namespace zemc::testing
