// Plain UTF-8 list files (a thesaurus, tasks): one entry a line, `#`
// starting a comment, blank lines ignored, read from files named on the
// command line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostic.h"

namespace zemc {

// `s` without the blanks around it.
std::string trim(std::string_view s);

// Calls `take` with each line that holds more than a comment: its number
// (from 1) and its text, the comment cut off.
void each_entry_line(std::string_view utf8, const std::function<void(std::uint32_t, std::string_view)>& take);

// Reads each file and hands its text to `parse` with its number in
// `files`, where its name goes; an unreadable file is an error at line 0.
void read_list_files(const std::vector<std::string>& paths, std::vector<std::string>& files,
                     std::vector<Diagnostic>& errors,
                     const std::function<void(std::string_view, std::uint32_t)>& parse);

// Whether any of `errors` says a file could not be read.
bool any_unreadable(const std::vector<Diagnostic>& errors);

}  // namespace zemc
