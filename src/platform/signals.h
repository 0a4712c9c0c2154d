// Signals that end, stop or resize the program. While the screen is ours,
// ending (Ctrl+C, SIGTERM, SIGHUP, a crash) and stopping (Ctrl+Z) first put
// the terminal back as it was found; continuing takes it again. Resizes and
// continues are reported as a byte on the wake pipe ('W' resized, 'C'
// continued) so that the terminal repaints from the program's own thread.
#pragma once

#include <termios.h>

#include <string>

namespace zem {

// What puts the terminal back (leave, shell) and takes it again (enter, prog).
struct TerminalRestore {
  int fd = 1;         // the terminal's output
  std::string leave;  // control strings that restore it
  std::string enter;  // control strings that take it again after a stop
  termios shell{};    // modes as found
  termios prog{};     // modes while the program runs
};

// Installs the handlers for as long as it lives. Only one may exist at a
// time, since signal handlers belong to the whole process.
class SignalGuard {
 public:
  SignalGuard();
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  // Read end of the wake pipe.
  int wake_fd() const;
  // The screen is ours (restore on a signal), or not (not started, or a
  // child program has the terminal).
  void arm(const TerminalRestore& restore);
  void disarm();
};

}  // namespace zem
