// Tasks: the things people come to a topic for, in the words they type
// ("strip the file name from a path"), which reach the topic where its own
// text says them otherwise. A task file is plain UTF-8 text, one task a
// line:
//   name: task in plain words
// `name` is what the task is for: a phrase of a written topic (zemc build
// --tasks), a manual page's name (import-man, import-system); `#` starts a comment; blank
// lines are ignored. A topic's tasks are indexed as what an index written
// by hand lists it under (Topic::index_entries).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostic.h"
#include "source.h"

namespace zemc {

struct Task {
  std::string name;  // CP437, as written
  std::string text;  // CP437, as written
  Location where;
};

// Appends the tasks of one file (`file` is its number in the caller's list
// of names) to `out`, and an error for each line that is not a task.
void parse_tasks(std::string_view utf8, std::uint32_t file, std::vector<Task>& out, std::vector<Diagnostic>& errors);

// Reads each file; an unreadable file is an error at line 0. Names go into
// `files`.
void read_task_files(const std::vector<std::string>& paths, std::vector<std::string>& files, std::vector<Task>& out,
                     std::vector<Diagnostic>& errors);

// Gives each task to the written topic one of whose phrases its name is
// (upper-cased, as phrases are); a name no topic has is an error.
void add_topic_tasks(const std::vector<Task>& tasks, HelpSource& source, std::vector<Diagnostic>& errors);

}  // namespace zemc
