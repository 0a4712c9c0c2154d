// Running the program a link names: the program is worked out first (see
// program_link.h) and run directly, without a shell, while the program
// waits with the terminal handed to the child. The child runs in its own
// process group, which owns the terminal meanwhile: Ctrl+C and Ctrl+Z are
// the child's, SIGTERM and SIGHUP are passed on to it, and when it stops
// the terminal is put back before this program stops too.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zem {

class SignalGuard;
class Terminal;

class RealShell : public Shell {
 public:
  // Without a terminal (tests) the child simply shares the process's one;
  // without a signal guard signals keep their default meaning.
  explicit RealShell(Terminal* terminal, SignalGuard* guard = nullptr) : terminal_(terminal), guard_(guard) {}
  std::string run(std::string_view command, const std::filesystem::path& base_dir, bool clear_screen,
                  const TextScreen& screen) override;
  // The exit status of the last program (as waitpid gives it), for tests.
  int last_status() const { return last_status_; }

 private:
  Terminal* terminal_;
  SignalGuard* guard_;
  int last_status_ = 0;
};

}  // namespace zem
