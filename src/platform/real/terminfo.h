// Questions to the terminfo database about a terminal type, asked without
// starting a screen (so nothing is written to the terminal).
#pragma once

#include <string>

#include "platform/real/colors.h"

// A loaded terminfo entry (ncurses' TERMINAL), kept opaque here.
struct term;

namespace zem {

// The entry of a terminal type, loaded for the life of the object. The
// capability lookups (tigetstr, tigetnum, tigetflag) read the entry that
// was loaded or selected last.
class TerminfoEntry {
 public:
  TerminfoEntry(const std::string& term, int fd);
  ~TerminfoEntry();
  TerminfoEntry(const TerminfoEntry&) = delete;
  TerminfoEntry& operator=(const TerminfoEntry&) = delete;

  bool loaded() const { return entry_ != nullptr; }
  // Why it did not load: 0 the type is unknown, 1 a hardcopy terminal,
  // -1 no terminfo database.
  int status() const { return status_; }
  void select() const;

 private:
  ::term* entry_ = nullptr;
  int status_ = 0;
};

// Why a terminal type cannot serve (empty when it can): unknown to
// terminfo, a hardcopy terminal, or one that cannot position the cursor.
std::string check_terminal(const std::string& term, int fd);
// How the terminal type shows colours.
ColorDepth terminal_color_depth(const std::string& term, int fd);

}  // namespace zem
