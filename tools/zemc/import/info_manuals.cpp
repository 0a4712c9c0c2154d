// Finding, reading and ordering Info manuals; see info_manuals.h.
#include "info_manuals.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>

#include "man_find.h"
#include "man_source.h"
#include "steady_read.h"

namespace zemc {

namespace fs = std::filesystem;

namespace {

// Listed in order of precedence: find_info_manuals keeps the first path met for a name, so a
// manual in /usr/local/share/info hides one of the same name in /usr/share/info.
constexpr const char* kDefaultDirs[] = {"/usr/local/share/info", "/usr/local/info", "/usr/share/info", "/usr/info"};
// The empty extension stands first, so existing() prefers a plain file to a compressed copy beside
// it.
constexpr std::string_view kExtensions[] = {"", ".gz", ".bz2", ".xz"};

std::string lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The file name without its compression: coreutils.info.gz -> coreutils.info.
std::string plain_name(const std::string& file) {
  const auto ext = compression_extension(file);
  return ext == ".gz" || ext == ".bz2" || ext == ".xz" ? file.substr(0, file.size() - ext.size()) : file;
}

// A split part (find.info-2), which belongs to its main file.
bool is_part(const std::string& plain) {
  // The digits must run to the end: find.info-2 is a part, while utf-8.info is not, because
  // "8.info" holds more than digits.
  const auto dash = plain.rfind("-");
  if (dash == std::string::npos || dash + 1 >= plain.size()) return false;
  return std::all_of(plain.begin() + static_cast<std::ptrdiff_t>(dash + 1), plain.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The first of name, name.gz, ... that is a file in dir.
std::optional<fs::path> existing(const fs::path& dir, const std::string& name) {
  for (auto ext : kExtensions) {
    std::error_code ec;
    const auto p = dir / (name + std::string(ext));
    if (fs::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

// The files a dir menu names: "* Title: (file)Node."
std::vector<std::string> dir_menu_files(const fs::path& dir) {
  std::vector<std::string> out;
  const auto dir_file = existing(dir, "dir");
  if (!dir_file) return out;
  std::string error;
  const auto text = read_decompressed(*dir_file, error);
  if (!text) return out;
  std::size_t pos = 0;
  // An entry is recognised by the newline before its star. For "Sed: (sed)Invoking." after the
  // star, open is 3 and close is 9, so the file name is the 3 characters from 6 on: sed.
  while ((pos = text->find("\n* ", pos)) != std::string::npos) {
    pos += 3;
    const auto end = text->find('\n', pos);
    const auto line = std::string_view(*text).substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    const auto open = line.find(": (");
    const auto close = line.find(')', open == std::string_view::npos ? line.size() : open);
    if (open == std::string_view::npos || close == std::string_view::npos) continue;
    std::string file(line.substr(open + 3, close - open - 3));
    if (!file.empty() && file.find('/') == std::string::npos) out.push_back(std::move(file));
  }
  return out;
}

// Where a manual named so lives in dir: NAME.info, else NAME.
std::optional<fs::path> manual_in(const fs::path& dir, const std::string& name) {
  // Each spelling is tried with every compression before the next one, so Sed.info.gz is chosen
  // before a plain file named Sed.
  for (const auto& n : {name + ".info", name, lower(name) + ".info", lower(name)})
    if (auto p = existing(dir, n)) return p;
  return std::nullopt;
}

std::string manual_name(const fs::path& file) {
  auto plain = plain_name(file.filename().string());
  if (plain.ends_with(".info")) plain.resize(plain.size() - 5);
  return plain;
}

// Nodes in the order a reader meets them going down the menus from the
// top, then those no menu reaches, in file order. A menu that leads back
// to a node above it is told once and not followed.
std::vector<std::size_t> menu_order(const std::vector<InfoManualNode>& nodes, std::string& cycle_at) {
  std::map<std::string, std::size_t> by_name;
  for (std::size_t i = 0; i < nodes.size(); ++i) by_name.emplace(nodes[i].name, i);
  std::vector<std::size_t> order;
  std::vector<char> state(nodes.size(), 0);  // 0 unseen, 1 on the path, 2 done
  const auto top = by_name.find("Top");
  // The walk keeps its own stack instead of recursing, so deeply nested menus do not use up the
  // call stack. next_ref is where to resume after a child.
  struct Frame {
    std::size_t node;
    std::size_t next_ref = 0;
  };
  std::vector<Frame> stack;
  // A node is put in the order when it is entered, ahead of everything below it. With Top listing
  // A and B, and A listing C, the order is Top, A, C, B.
  auto enter = [&](std::size_t n) {
    state[n] = 1;
    order.push_back(n);
    stack.push_back({n});
  };
  if (top != by_name.end()) enter(top->second);
  while (!stack.empty()) {
    auto& f = stack.back();
    const auto& refs = nodes[f.node].text.refs;
    // An index node is closed at once: its references are not followed, so the index does not
    // decide where nodes stand in the order.
    if (f.next_ref >= refs.size() || nodes[f.node].text.index) {
      state[f.node] = 2;
      stack.pop_back();
      continue;
    }
    const auto& r = refs[f.next_ref++];
    if (r.kind != InfoRef::Kind::kMenu || !r.target.manual.empty()) continue;
    const auto it = by_name.find(r.target.node);
    if (it == by_name.end()) continue;
    // State 1 means the target is still open above this node, which makes a circle; a target in
    // state 2 was merely reached by a second menu. The first such node is kept for the warning.
    if (state[it->second] == 1 && cycle_at.empty()) cycle_at = nodes[f.node].name;
    // Entering may reallocate the stack, so f must not be used after this call.
    if (state[it->second] == 0) enter(it->second);
  }
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (state[i] == 0) order.push_back(i);
  return order;
}

}  // namespace

std::optional<FileStamp> stamp_of(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{path, static_cast<std::uintmax_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

std::vector<fs::path> info_directories(const char* infopath) {
  std::vector<fs::path> out;
  auto add = [&](const fs::path& p) {
    if (!p.empty() && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  };
  auto defaults = [&] {
    for (auto d : kDefaultDirs) add(d);
  };
  if (!infopath) {
    defaults();
    return out;
  }
  const std::string_view list(infopath);
  std::size_t start = 0;
  bool any_empty = list.empty();
  // The test includes start == size so that a trailing colon counts as an empty element: in "/a:"
  // the second round starts at 3, the size, and sets any_empty.
  while (start <= list.size()) {
    auto end = list.find(':', start);
    if (end == std::string_view::npos) end = list.size();
    if (end == start)
      any_empty = true;
    else
      add(std::string(list.substr(start, end - start)));
    start = end + 1;
  }
  // The usual directories go last, wherever the empty element stood, so the ones named explicitly
  // take precedence.
  if (any_empty) defaults();
  return out;
}

InfoFindResult find_info_manuals(const std::vector<fs::path>& dirs, const std::vector<std::string>& asked) {
  InfoFindResult result;
  std::map<std::string, fs::path> found;  // the first directory wins, as for the readers
  auto take = [&](const std::string& name, const fs::path& path) {
    if (!name.empty() && name != "dir") found.emplace(name, path);
  };
  if (asked.empty()) {
    for (const auto& dir : dirs) {
      std::error_code ec;
      std::vector<std::pair<std::string, fs::path>> here;
      for (fs::directory_iterator it(dir, ec), last; !ec && it != last; it.increment(ec)) {
        const auto file = it->path().filename().string();
        const auto plain = plain_name(file);
        std::error_code type_ec;
        if (!plain.ends_with(".info") || !fs::is_regular_file(it->path(), type_ec)) continue;
        here.emplace_back(manual_name(it->path()), it->path());
      }
      // Directory order is unspecified. Sorting by name and then path makes the choice repeatable:
      // sed.info comes before sed.info.gz and is the one kept.
      std::sort(here.begin(), here.end());
      for (const auto& [name, path] : here) take(name, path);
      // The menu can name files without the .info ending, which the scan above misses; names
      // already found are not looked up again.
      for (const auto& name : dir_menu_files(dir))
        if (!found.contains(name) && !found.contains(lower(name)))
          if (auto p = manual_in(dir, name); p && !is_part(plain_name(p->filename().string())))
            take(manual_name(*p), *p);
    }
  } else {
    for (const auto& a : asked) {
      std::error_code ec;
      if (a.find('/') != std::string::npos) {
        if (fs::is_regular_file(a, ec))
          take(manual_name(a), a);
        else
          result.warnings.push_back("no Info file " + a);
        continue;
      }
      std::optional<fs::path> p;
      for (const auto& dir : dirs)
        if ((p = manual_in(dir, a))) break;
      if (p)
        take(manual_name(*p), *p);
      else
        result.warnings.push_back("no Info manual " + a);
    }
  }
  for (auto& [name, path] : found) result.manuals.push_back({name, path});
  return result;
}

InfoManual info_manual_from(const std::string& name, std::string_view main, const InfoPartReader& part,
                            const InfoLimits& limits) {
  InfoManual m;
  m.name = name;
  // The name doubles as the mark that no entry has supplied a title yet; the test m.title == name
  // below lets the first entry with a title of its own win.
  m.title = name;
  auto parsed = parse_info(name, main, part, limits);
  m.warnings = std::move(parsed.warnings);
  for (auto& e : parsed.dir_entries) {
    if (e.node.empty() || e.node == "Top") {
      if (m.title == name) {
        m.title = e.title;
        m.description = e.description;
      }
    } else {
      m.programs.push_back(std::move(e));
    }
  }
  std::vector<InfoManualNode> nodes;
  nodes.reserve(parsed.nodes.size());
  for (auto& n : parsed.nodes) {
    nodes.push_back({std::move(n.name), std::move(n.next), std::move(n.prev), std::move(n.up), read_node(n.body)});
    n.body.clear();
    n.body.shrink_to_fit();
  }
  std::string cycle_at;
  // Each index occurs once in the order, so moving a node out cannot empty one still needed.
  for (auto i : menu_order(nodes, cycle_at)) m.nodes.push_back(std::move(nodes[i]));
  if (!cycle_at.empty())
    m.warnings.push_back(name + ": its menus lead round in a circle (at the node " + cycle_at +
                         "): each node is taken once");
  if (m.description.empty() && !m.programs.empty() && m.title == name) m.description = m.programs.front().description;
  return m;
}

InfoManual read_info_manual(const InfoManualFile& file, const InfoLimits& limits) {
  InfoManual m;
  // The callback may run more than once, so unread and error are set anew in each run and describe
  // the last one.
  bool unread = false;
  std::string error;
  std::vector<FileStamp> stamps;
  const bool steady = read_steady(
      [&](std::vector<FileStamp>& stamped) {
        error.clear();
        auto read = [&](const fs::path& p) -> std::optional<std::string> {
          const auto st = stamp_of(p);
          if (!st) return std::nullopt;
          // The stamp is taken before the bytes are read: a write during the read then leaves a
          // stamp that no longer matches the file.
          stamped.push_back(*st);
          return read_decompressed(p, error);
        };
        const auto main = read(file.path);
        unread = !main;
        if (unread) return;
        const auto dir = file.path.parent_path();
        // Parts are tried with the main file's own compression first: for find.info.gz the part
        // find.info-1 is looked for as find.info-1.gz, then plain, then the rest.
        const auto ext = compression_extension(file.path.filename().string());
        m = info_manual_from(file.name, *main, [&](const std::string& part) -> std::optional<std::string> {
          for (const auto& e : {ext, std::string(), std::string(".gz"), std::string(".bz2"), std::string(".xz")})
            if (auto p = dir / (part + e); fs::exists(p)) return read(p);
          return std::nullopt;
        }, limits);
      },
      stamps);
  if (steady && !unread) {
    m.stamps = std::move(stamps);
    return m;
  }
  // Whatever the last run parsed is thrown away, so a manual with an error has no nodes.
  m = InfoManual{};
  m.name = file.name;
  if (unread)
    m.error = error.empty() ? file.path.string() + ": cannot be read" : error;
  else
    m.error = file.path.string() + ": it kept changing while it was read";
  return m;
}

}  // namespace zemc
