// What a program link runs, worked out before anything runs. The link's
// text is split on blanks: the first word names the program, the others
// are its arguments, passed as they are (no shell sees them, so nothing
// in them is expanded or executed). The program is looked for in the help
// base's own directory, then, for a bare name, in the absolute directories
// of PATH; never in the current directory unless that is the base's. A
// name ending in .BAT is a script, run as `/bin/sh FILE ARGS...`, and must
// be a readable regular file; any other must be an executable regular file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zem {

// The words of a link's text, split on blanks (spaces and tabs).
std::vector<std::string> command_words(std::string_view command);

// True for a word that names a file outside the base's directory: an
// absolute name, or one that climbs out with "..".
bool leaves_base_dir(std::string_view word);

struct ProgramCall {
  std::string program;            // the file the link names, found
  std::vector<std::string> argv;  // what execv gets: argv[0] is the file run (/bin/sh for a script)
  std::string why;                // when argv is empty: why nothing can run
};

ProgramCall program_call(std::string_view command, const std::filesystem::path& base_dir, std::string_view path);

}  // namespace zem
