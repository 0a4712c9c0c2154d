// The tasks of commands for their pages; see man_tasks.h.
#include "man_tasks.h"

#include <algorithm>
#include <map>

#include "man_pages.h"

namespace zemc {

namespace {

// Its bytes, not a string literal: the list is longer than a literal is
// sure to hold.
constexpr unsigned char kBuiltinTasks[] = {
#include "man_tasks.inc"
};

}  // namespace

std::string_view builtin_tasks() { return {reinterpret_cast<const char*>(kBuiltinTasks), sizeof kBuiltinTasks}; }

void read_tasks(const std::vector<std::string>& paths, std::vector<std::string>& files, std::vector<Task>& out,
                std::vector<Diagnostic>& errors) {
  files.emplace_back(kBuiltinTasksName);
  parse_tasks(builtin_tasks(), static_cast<std::uint32_t>(files.size() - 1), out, errors);
  read_task_files(paths, files, out, errors);
}

std::vector<std::vector<std::string>> page_tasks(const std::vector<ManPage>& pages, const std::vector<Task>& tasks) {
  std::map<std::string, std::size_t> owner;  // name -> its page
  for (std::size_t p = 0; p < pages.size(); ++p) owner.emplace(pages[p].name, p);
  for (std::size_t p = 0; p < pages.size(); ++p)
    for (const auto& n : pages[p].names) owner.emplace(n, p);
  std::vector<std::vector<std::string>> out(pages.size());
  for (const auto& t : tasks) {
    const auto it = owner.find(t.name);
    if (it == owner.end()) continue;
    auto& list = out[it->second];
    if (std::find(list.begin(), list.end(), t.text) == list.end()) list.push_back(t.text);
  }
  return out;
}

}  // namespace zemc
