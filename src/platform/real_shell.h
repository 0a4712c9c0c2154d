// Running a command line as DOS's command interpreter did: the first word is
// looked for in the current directory first (case-insensitively, `\` between
// directories), then on PATH; the line then runs through /bin/sh while the
// program waits, with the terminal handed to the child.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_files.h"
#include "platform/platform.h"

namespace zem {

class Terminal;

// The line given to `/bin/sh -c`: the first word replaced by the quoted path
// of what it names (a file without execute permission runs as a script of
// /bin/sh, as batch files did), the rest as typed. A first word that names
// nothing is left for the shell to report.
std::string shell_command_line(std::string_view command, const DosFiles& current, std::string_view path);

class RealShell : public Shell {
 public:
  // Without a terminal (tests) the child simply shares the process's one.
  RealShell(Terminal* terminal, const DosFiles& files) : terminal_(terminal), files_(files) {}
  void run(std::string_view command, bool clear_screen, const TextScreen& screen) override;
  // The exit status of the last command (as waitpid gives it), for tests.
  int last_status() const { return last_status_; }

 private:
  Terminal* terminal_;
  const DosFiles& files_;
  int last_status_ = 0;
};

}  // namespace zem
