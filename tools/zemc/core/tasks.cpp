// Task files; see tasks.h.
#include "tasks.h"

#include <algorithm>
#include <map>

#include "list_file.h"
#include "utf8_line.h"

namespace zemc {

// Turns lines of task text into Task entries, then attaches them to topics as index entries.
// Parsing converts a line to CP437 before splitting it, and a bad line adds an error without
// stopping the rest. The name is matched to a phrase only in add_topic_tasks, so the topics must
// be filled in by then.
void parse_tasks(std::string_view utf8, std::uint32_t file, std::vector<Task>& out, std::vector<Diagnostic>& errors) {
  each_entry_line(utf8, [&](std::uint32_t number, std::string_view line) {
    const Location at{file, number, 1};
    std::string converted;
    if (const auto e = to_cp437(line, 1, converted)) {
      errors.push_back({{file, number, e->column}, e->reason});
      return;
    }
    // The first colon splits, so "cp: copy a: b" keeps "copy a: b" as its task.
    const auto colon = converted.find(':');
    const std::string_view text = converted;
    // Without a colon the name stays empty and gets the same error as a line starting with one.
    const auto name = colon == std::string::npos ? std::string() : trim(text.substr(0, colon));
    const auto task = colon == std::string::npos ? std::string() : trim(text.substr(colon + 1));
    if (name.empty())
      errors.push_back({at, "a task is: name: task in plain words"});
    else if (task.empty())
      errors.push_back({at, "nothing after the name's colon"});
    else
      out.push_back({name, task, at});
  });
}

void read_task_files(const std::vector<std::string>& paths, std::vector<std::string>& files, std::vector<Task>& out,
                     std::vector<Diagnostic>& errors) {
  read_list_files(paths, files, errors,
                  [&](std::string_view text, std::uint32_t n) { parse_tasks(text, n, out, errors); });
}

void add_topic_tasks(const std::vector<Task>& tasks, HelpSource& source, std::vector<Diagnostic>& errors) {
  std::map<std::string, std::size_t> owner;  // phrase -> its topic
  // emplace keeps the first owner: a phrase in topics 0 and 3 leads to 0.
  for (std::size_t t = 0; t < source.topics.size(); ++t)
    for (const auto& p : source.topics[t].phrases) owner.emplace(p.text, t);
  for (const auto& task : tasks) {
    const auto phrase = phrase_text(task.name);
    const auto it = owner.find(phrase);
    if (it == owner.end()) {
      errors.push_back({task.where, "no topic has the phrase " + quote_text(phrase)});
      continue;
    }
    auto& entries = source.topics[it->second].index_entries;
    // A task repeated for one topic is entered once; the comparison is exact, so different case
    // counts as another.
    if (std::find(entries.begin(), entries.end(), task.text) == entries.end()) entries.push_back(task.text);
  }
}

}  // namespace zemc
