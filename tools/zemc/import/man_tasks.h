// The tasks of everyday commands (core/tasks.h), for their manual pages:
// import-man carries a list of them (man_tasks.txt), and --tasks FILE adds
// more. A page's tasks join its Info index entries, and those of three
// content words or more are phrases of the page too (import-man and
// import-system alike).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/tasks.h"

namespace zemc {

struct ManPage;

// The task list zemc carries (its source text).
std::string_view builtin_tasks();
inline constexpr std::string_view kBuiltinTasksName = "(built-in tasks)";

// Reads the built-in list and then each file; an unreadable file is an
// error at line 0. Names go into `files`.
void read_tasks(const std::vector<std::string>& paths, std::vector<std::string>& files, std::vector<Task>& out,
                std::vector<Diagnostic>& errors);

// Each page's tasks, each once. A name's tasks go to the first page (in the
// order of `pages`) of that name, else to the first that goes by it too:
// passwd's to passwd(1), not to a page of a tool's commands that names a
// command passwd among them. A name no page has is passed over: the list
// is for every machine, and each has its own pages.
std::vector<std::vector<std::string>> page_tasks(const std::vector<ManPage>& pages, const std::vector<Task>& tasks);

}  // namespace zemc
