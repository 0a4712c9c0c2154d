// The task list; see man_tasks.h.
#include "man_tasks.h"

#include <algorithm>

#include "core/utf8_line.h"
#include "core/source.h"
#include "man_pages.h"

namespace zemc {

namespace {

constexpr std::string_view kBuiltinTasks =
#include "man_tasks.inc"
    ;

std::string trim(std::string_view s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(" \t\r") - a + 1));
}

}  // namespace

std::string_view builtin_tasks() { return kBuiltinTasks; }

void parse_tasks(std::string_view utf8, std::uint32_t file, TaskList& out, std::vector<Diagnostic>& errors) {
  std::uint32_t number = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    auto end = utf8.find('\n', pos);
    if (end == std::string_view::npos) end = utf8.size();
    std::string_view line = utf8.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (trim(line).empty()) continue;
    const Location at{file, number, 1};
    std::string converted;
    if (const auto e = to_cp437(line, 1, converted)) {
      errors.push_back({{file, number, e->column}, e->reason});
      continue;
    }
    const auto colon = converted.find(':');
    const auto name = colon == std::string::npos ? std::string() : trim(std::string_view(converted).substr(0, colon));
    const auto task = colon == std::string::npos ? std::string() : trim(std::string_view(converted).substr(colon + 1));
    if (colon == std::string::npos || name.empty() || name.find_first_of(" \t") != std::string::npos)
      errors.push_back({at, "a task is: name: task in plain words"});
    else if (task.empty())
      errors.push_back({at, "nothing after the name's colon"});
    else
      out[name].push_back(task);
  }
}

void read_tasks(const std::vector<std::string>& paths, std::vector<std::string>& files, TaskList& out,
                std::vector<Diagnostic>& errors) {
  files.emplace_back(kBuiltinTasksName);
  parse_tasks(kBuiltinTasks, static_cast<std::uint32_t>(files.size() - 1), out, errors);
  for (const auto& p : paths) {
    files.push_back(p);
    const auto n = static_cast<std::uint32_t>(files.size() - 1);
    const auto text = read_file(p);
    if (!text) {
      errors.push_back({{n, 0, 0}, "cannot be read"});
      continue;
    }
    parse_tasks(*text, n, out, errors);
  }
}

std::vector<std::vector<std::string>> page_tasks(const std::vector<ManPage>& pages, const TaskList& tasks) {
  std::vector<std::vector<std::string>> out(pages.size());
  const auto owner = [&](const std::string& name) {
    for (std::size_t p = 0; p < pages.size(); ++p)
      if (pages[p].name == name) return p;
    for (std::size_t p = 0; p < pages.size(); ++p)
      if (std::find(pages[p].names.begin(), pages[p].names.end(), name) != pages[p].names.end()) return p;
    return pages.size();
  };
  for (const auto& [name, list] : tasks) {
    const auto p = owner(name);
    if (p == pages.size()) continue;
    for (const auto& t : list)
      if (std::find(out[p].begin(), out[p].end(), t) == out[p].end()) out[p].push_back(t);
  }
  return out;
}

}  // namespace zemc
