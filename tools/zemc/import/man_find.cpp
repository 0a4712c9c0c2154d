// Listing manual page directories and asking man where pages are; see
// man_find.h. man runs in the C locale so that its messages can be read.
#include "man_find.h"

#include <fnmatch.h>

#include <algorithm>
#include <map>
#include <set>

#include "child_process.h"

namespace zemc {

namespace fs = std::filesystem;

namespace {

// Collects manual page files, either by listing the directories manpath names or by asking man
// about the pages given. find_man_pages chooses by whether options.pages is empty; both ways fill
// the same result, take names apart with split_page_file_name and apply the exclude globs. A
// failure to run the tools sets result.error and leaves no files, while an unknown page is only a
// warning. The files come back sorted by section rank, then name.
constexpr std::string_view kCompressions[] = {".gz", ".bz2", ".xz", ".lzma", ".zst", ".Z", ".lz"};

// man's message for a page it does not know, in the C locale.
constexpr std::string_view kNoEntry = "No manual entry for ";

// Page names passed to one man -w run; the rest go in the next.
constexpr std::size_t kPagesPerRun = 2000;

const std::vector<std::string> kCLocale = {"LC_ALL=C", "MANPATH_NO_WARNINGS=1"};

// With no flags set, "*" in a glob also matches a slash or a leading period.
bool excluded(const std::string& name, const std::vector<std::string>& globs) {
  for (const auto& g : globs)
    if (::fnmatch(g.c_str(), name.c_str(), 0) == 0) return true;
  return false;
}

// The first listed prefix wins. With sections 1 and 8, "1ssl" ranks 0 and "3" ranks 2, after all
// those listed.
int section_rank(const std::string& section, const std::vector<std::string>& sections) {
  for (std::size_t i = 0; i < sections.size(); ++i)
    if (section.starts_with(sections[i])) return static_cast<int>(i);
  return static_cast<int>(sections.size());
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Empty lines are dropped, because ask_man counts the lines as answers.
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void list_sections(const ManFindOptions& options, ManFindResult& result) {
  const auto run = run_child({"manpath", "-q"}, {}, ChildLimits{.env = kCLocale});
  if (!run.started) {
    result.error = "cannot run manpath (" + run.error + "): the system's man tools are needed (Debian: man-db)";
    return;
  }
  std::string paths = run.out;
  while (!paths.empty() && (paths.back() == '\n' || paths.back() == ' ')) paths.pop_back();
  if (run.status != 0 || paths.empty()) {
    result.error = "manpath names no manual page directory";
    return;
  }
  std::set<std::pair<std::string, std::string>> seen;  // name and section: the first directory wins, as for man
  std::set<fs::path> dirs_seen;
  std::size_t start = 0;
  while (start <= paths.size()) {
    auto end = paths.find(':', start);
    if (end == std::string::npos) end = paths.size();
    const fs::path root = paths.substr(start, end - start);
    start = end + 1;
    // An empty part of the path, or a directory named twice, is passed over.
    if (root.empty() || !dirs_seen.insert(root).second) continue;
    for (std::size_t rank = 0; rank < options.sections.size(); ++rank) {
      const auto& wanted = options.sections[rank];
      // Only the first character names the directory: for "3p" this is man3, and the test on
      // f.section below then keeps just the files whose section starts with "3p".
      const fs::path dir = root / ("man" + wanted.substr(0, 1));
      std::error_code ec;
      // A missing directory sets ec and the loop is skipped; an error while stepping ends this
      // directory only.
      fs::directory_iterator it(dir, ec), last;
      for (; !ec && it != last; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        ManFile f;
        if (!split_page_file_name(file, f.name, f.section) || !f.section.starts_with(wanted)) continue;
        if (excluded(f.name, options.excludes)) continue;
        // With both "3" and "3p" wanted, a 3p page is met twice and keeps the rank of whichever is
        // listed first.
        if (!seen.emplace(f.name, f.section).second) continue;
        std::error_code type_ec;
        if (!fs::is_regular_file(it->path(), type_ec)) continue;  // a dangling link or a directory
        f.path = it->path();
        f.rank = static_cast<int>(rank);
        result.files.push_back(std::move(f));
      }
    }
  }
}

std::string join_sections(const std::vector<std::string>& sections) {
  std::string s;
  for (const auto& x : sections) s += (s.empty() ? "" : ":") + x;
  return s;
}

// Where man finds one page, or nothing.
std::optional<fs::path> where_is(const std::string& page, const ManFindOptions& options) {
  std::vector<std::string> argv = {"man", "-w"};
  if (options.sections_given) argv.insert(argv.end(), {"-S", join_sections(options.sections)});
  // "--" keeps a page name that starts with a dash from being read as an option.
  argv.insert(argv.end(), {"--", page});
  const auto run = run_child(argv, {}, ChildLimits{.env = kCLocale});
  const auto found = lines_of(run.out);
  // Anything but exactly one path counts as not found.
  if (run.status != 0 || found.size() != 1) return std::nullopt;
  return fs::path(found.front());
}

// One man -w run for many pages: its answers come in the order asked,
// pages it does not know are named on standard error. When the two do not
// add up, each page is asked for on its own.
void ask_man(const std::vector<std::string>& pages, const ManFindOptions& options,
             std::vector<std::optional<fs::path>>& where, ManFindResult& result) {
  std::vector<std::string> argv = {"man", "-w"};
  if (options.sections_given) argv.insert(argv.end(), {"-S", join_sections(options.sections)});
  argv.emplace_back("--");
  argv.insert(argv.end(), pages.begin(), pages.end());
  auto limits = ChildLimits{.keep_stderr = true, .env = kCLocale};
  const auto run = run_child(argv, {}, limits);
  if (!run.started) {
    result.error = "cannot run man (" + run.error + "): the system's man tools are needed (Debian: man-db)";
    return;
  }
  const auto found = lines_of(run.out);
  // A multiset, because a page asked for twice can be reported missing twice, and each report is
  // used up once below.
  std::multiset<std::string> missing;
  for (const auto& l : lines_of(run.err))
    if (l.starts_with(kNoEntry)) missing.insert(l.substr(kNoEntry.size()));
  // Three pages with two paths and one message add up, so answers can be paired by order. A page
  // giving two paths, or a message worded otherwise, would shift every later answer. The exit
  // status is not used, as one unknown page is enough to make man fail.
  if (found.size() + missing.size() != pages.size()) {
    for (const auto& p : pages) where.push_back(where_is(p, options));
    return;
  }
  std::size_t next = 0;
  // Asked for ls, nosuch and sed with two paths found, ls takes found[0], nosuch takes nothing and
  // sed takes found[1].
  for (const auto& p : pages) {
    if (auto m = missing.find(p); m != missing.end()) {
      missing.erase(m);
      where.emplace_back();
    } else {
      where.emplace_back(found[next++]);
    }
  }
}

void find_named(const ManFindOptions& options, ManFindResult& result) {
  std::vector<std::optional<fs::path>> where;
  for (std::size_t first = 0; first < options.pages.size() && result.error.empty(); first += kPagesPerRun) {
    const auto last = std::min(options.pages.size(), first + kPagesPerRun);
    ask_man({options.pages.begin() + static_cast<std::ptrdiff_t>(first), options.pages.begin() + static_cast<std::ptrdiff_t>(last)},
            options, where, result);
  }
  // After an error, where can be shorter than options.pages, so the indexing below must not be
  // reached.
  if (!result.error.empty()) return;
  std::map<fs::path, std::size_t> by_path;
  for (std::size_t i = 0; i < options.pages.size(); ++i) {
    const auto& asked = options.pages[i];
    if (!where[i]) {
      result.warnings.push_back("no manual page " + asked);
      continue;
    }
    ManFile f;
    if (!split_page_file_name(where[i]->filename().string(), f.name, f.section)) {
      // A file whose name does not split keeps the name asked for; its empty section ranks it
      // after the listed ones.
      f.name = asked;
      f.section = "";
    }
    if (excluded(f.name, options.excludes) || excluded(asked, options.excludes)) continue;
    // Several names can lead to one file. If "awk" and "gawk" both give gawk.1, there is one entry
    // named gawk, with "awk" in its asked list.
    const auto [it, fresh] = by_path.emplace(*where[i], result.files.size());
    if (fresh) {
      f.path = *where[i];
      f.rank = section_rank(f.section, options.sections);
      result.files.push_back(std::move(f));
    }
    auto& file = result.files[it->second];
    // A request containing a slash is a path, not another name for the page, so it is not
    // recorded.
    if (asked != file.name && asked.find('/') == std::string::npos &&
        std::find(file.asked.begin(), file.asked.end(), asked) == file.asked.end())
      file.asked.push_back(asked);
  }
}

}  // namespace

std::string compression_extension(const std::string& file_name) {
  // The size test leaves a name that is nothing but an extension whole.
  for (auto ext : kCompressions)
    if (file_name.size() > ext.size() && file_name.ends_with(ext)) return std::string(ext);
  return {};
}

bool split_page_file_name(const std::string& file_name, std::string& name, std::string& section) {
  const std::string plain = file_name.substr(0, file_name.size() - compression_extension(file_name).size());
  // The last dot divides: "foo.conf.5.gz" gives "foo.conf" and "5". An empty name or section is
  // refused.
  const auto dot = plain.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= plain.size()) return false;
  // Both outputs are set before the section is checked, so they can be changed even when the
  // result is false.
  section = plain.substr(dot + 1);
  name = plain.substr(0, dot);
  // A section starts with a digit or with one of the letters man uses (n, l).
  return std::isdigit(static_cast<unsigned char>(section[0])) || section[0] == 'n' || section[0] == 'l';
}

ManFindResult find_man_pages(const ManFindOptions& options) {
  ManFindResult result;
  if (options.pages.empty())
    list_sections(options, result);
  else
    find_named(options, result);
  if (!result.error.empty()) result.files.clear();
  // Being stable, it leaves pages with equal rank, name and section in the order they were found.
  std::stable_sort(result.files.begin(), result.files.end(), [](const ManFile& a, const ManFile& b) {
    return std::tie(a.rank, a.name, a.section) < std::tie(b.rank, b.name, b.section);
  });
  return result;
}

}  // namespace zemc
