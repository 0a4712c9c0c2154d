// The command line of zemc import-man: options, and a progress line on
// standard error when that is a terminal.
#pragma once

#include <iosfwd>

namespace zemc {

// argv[1] is "import-man". --help shows zemc's `usage`. Returns the exit
// status.
int import_man_command(int argc, char** argv, void (*usage)(std::ostream&));

}  // namespace zemc
