// The tasks of commands as people ask for them: for a command's page, the
// things it does in the words people type ("strip the file name from a
// path"), which reach the page where its own text says them otherwise.
// import-man carries a list of them (man_tasks.txt); a help author or a
// site adds more with --tasks FILE. Its source is plain UTF-8 text, one
// task a line:
//   name: task in plain words
// `name` is a page's name (any of its names); `#` starts a comment; blank
// lines are ignored. A page's tasks are indexed as its index entries are:
// in the field of index entries, and those of three content words or more
// as phrases of the page.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/diagnostic.h"

namespace zemc {

struct ManPage;

// Page name -> its tasks (code page 437), in the order written.
using TaskList = std::map<std::string, std::vector<std::string>>;

// Appends the tasks of one file (`file` is its number in the caller's list
// of names) to `out`, and an error for each line that is not a task.
void parse_tasks(std::string_view utf8, std::uint32_t file, TaskList& out, std::vector<Diagnostic>& errors);

// The task list zemc carries (its source text).
std::string_view builtin_tasks();
inline constexpr std::string_view kBuiltinTasksName = "(built-in tasks)";

// Reads the built-in list and then each file; an unreadable file is an
// error at line 0. Names go into `files`.
void read_tasks(const std::vector<std::string>& paths, std::vector<std::string>& files, TaskList& out,
                std::vector<Diagnostic>& errors);

// Each page's tasks, each once. A name's tasks go to the first page (in the
// order of `pages`) of that name, else to the first that goes by it too:
// passwd's to passwd(1), not to a page of a tool's commands that names a
// command passwd among them.
std::vector<std::vector<std::string>> page_tasks(const std::vector<ManPage>& pages, const TaskList& tasks);

}  // namespace zemc
