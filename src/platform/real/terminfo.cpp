// terminfo lookups; see terminfo.h. term.h defines a macro for every
// capability name, so it is included here and nowhere else.
#include "platform/real/terminfo.h"

#include <curses.h>
#include <term.h>

namespace zem {

namespace {

// Loads the entry of `term` for the duration of `ask`, then drops it again;
// the entry in use before stays in use.
template <typename F>
int with_entry(const std::string& term, int fd, F ask) {
  TERMINAL* before = cur_term;
  const TerminfoEntry probe(term, fd);
  if (!probe.loaded()) return probe.status() == 0 ? -2 : probe.status() == 1 ? -3 : -4;
  const int answer = ask();
  set_curterm(before);
  return answer;
}

}  // namespace

TerminfoEntry::TerminfoEntry(const std::string& term, int fd) {
  TERMINAL* before = cur_term;
  if (setupterm(term.c_str(), fd, &status_) == OK)
    entry_ = cur_term;
  else
    set_curterm(before);
}

TerminfoEntry::~TerminfoEntry() {
  if (entry_) del_curterm(entry_);
}

void TerminfoEntry::select() const {
  if (entry_ && cur_term != entry_) set_curterm(entry_);
}

std::string check_terminal(const std::string& term, int fd) {
  const int r = with_entry(term, fd, [] {
    const char* cup = tigetstr("cup");
    return (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) ? 0 : 1;
  });
  switch (r) {
    case 1: return {};
    case 0: return "terminal type '" + term + "' cannot position the cursor";
    case -2: return "terminal type '" + term + "' is not known to terminfo";
    case -3: return "terminal type '" + term + "' is a hardcopy terminal";
    default: return "no terminfo database found";
  }
}

ColorDepth terminal_color_depth(const std::string& term, int fd) {
  int pairs = 0;
  const int colors = with_entry(term, fd, [&pairs] {
    pairs = tigetnum("pairs");
    return tigetnum("colors");
  });
  return color_depth(colors, pairs);
}

}  // namespace zem
