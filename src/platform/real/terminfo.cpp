// The terminal's description read from terminfo; see terminfo.h. term.h
// defines a macro for every capability's long name, so it is included here
// and nowhere else.
#include "platform/real/terminfo.h"

#include <term.h>

#include <cstring>
#include <utility>

namespace zem {

namespace {

// The order is free: load() files each string under its enum value.
constexpr std::pair<Cap, const char*> kNames[] = {
    {Cap::cup, "cup"},     {Cap::home, "home"},   {Cap::hpa, "hpa"},     {Cap::vpa, "vpa"},
    {Cap::cuf, "cuf"},     {Cap::cuf1, "cuf1"},   {Cap::cr, "cr"},       {Cap::cud1, "cud1"},
    {Cap::cud, "cud"},     {Cap::cuu1, "cuu1"},   {Cap::cuu, "cuu"},     {Cap::cub1, "cub1"},
    {Cap::cub, "cub"},     {Cap::csr, "csr"},     {Cap::ind, "ind"},     {Cap::indn, "indn"},
    {Cap::ri, "ri"},       {Cap::rin, "rin"},     {Cap::ech, "ech"},     {Cap::el, "el"},
    {Cap::clear, "clear"}, {Cap::sgr0, "sgr0"},   {Cap::bold, "bold"},   {Cap::blink, "blink"},
    {Cap::rev, "rev"},     {Cap::setaf, "setaf"}, {Cap::setab, "setab"}, {Cap::smacs, "smacs"},
    {Cap::rmacs, "rmacs"}, {Cap::acsc, "acsc"},   {Cap::rmam, "rmam"},   {Cap::smam, "smam"},
    {Cap::smcup, "smcup"}, {Cap::rmcup, "rmcup"}, {Cap::civis, "civis"}, {Cap::cnorm, "cnorm"},
    {Cap::cvvis, "cvvis"}, {Cap::Ss, "Ss"},       {Cap::Se, "Se"},       {Cap::rmkx, "rmkx"},
    {Cap::bel, "bel"},     {Cap::flash, "flash"}, {Cap::kf1, "kf1"},     {Cap::kf2, "kf2"},
    {Cap::kf3, "kf3"},     {Cap::kf4, "kf4"},     {Cap::kf5, "kf5"},     {Cap::kf6, "kf6"},
    {Cap::kf7, "kf7"},     {Cap::kf8, "kf8"},     {Cap::kf9, "kf9"},     {Cap::kf10, "kf10"},
    {Cap::kf11, "kf11"},   {Cap::kf12, "kf12"},   {Cap::khome, "khome"}, {Cap::kend, "kend"},
    {Cap::kpp, "kpp"},     {Cap::knp, "knp"},     {Cap::kich1, "kich1"}, {Cap::kdch1, "kdch1"},
    {Cap::kcuu1, "kcuu1"}, {Cap::kcud1, "kcud1"}, {Cap::kcub1, "kcub1"}, {Cap::kcuf1, "kcuf1"},
    {Cap::kcbt, "kcbt"},
};

// Each capability named exactly once.
constexpr bool every_cap_named() {
  for (std::size_t c = 0; c < static_cast<std::size_t>(Cap::count); ++c) {
    int times = 0;
    for (const auto& [cap, name] : kNames) times += static_cast<std::size_t>(cap) == c;
    if (times != 1) return false;
  }
  // With each real Cap found once, a larger table can only hold an entry outside the range, such
  // as Cap::count, whose index would run past strings_.
  return std::size(kNames) == static_cast<std::size_t>(Cap::count);
}
static_assert(every_cap_named());

// Padding marks ($<5>) mean nothing to a terminal emulator; they are left
// out, as the strings are written without tputs.
std::string without_padding(const char* s) {
  std::string out;
  // A null `s` gives an empty string, which is how a capability the terminal lacks is kept.
  for (; s && *s; ++s) {
    if (s[0] == '$' && s[1] == '<') {
      if (const char* end = std::strchr(s, '>')) {
        // The loop's own step then passes the '>': "ab$<5>c" gives "abc". Without a closing '>'
        // the '$' is copied like other text.
        s = end;
        continue;
      }
    }
    out += *s;
  }
  return out;
}

const char* string_cap(const char* name) {
  // tigetstr answers null for a string the entry lacks and (char*)-1 for a name that is no string
  // capability; both become null here.
  const char* s = tigetstr(name);
  return (s == nullptr || s == reinterpret_cast<const char*>(-1)) ? nullptr : s;
}

}  // namespace

std::optional<TermCaps> TermCaps::load(const std::string& term, int fd, std::string& why) {
  // setupterm makes the new entry current, so the one in use before is kept and put back on
  // success and failure alike.
  TERMINAL* before = cur_term;
  int status = 0;
  // Being given `status`, setupterm reports a failure here instead of printing a message and
  // ending the process.
  if (setupterm(term.c_str(), fd, &status) != 0) {  // OK is 0
    set_curterm(before);
    why = status == 0   ? "terminal type '" + term + "' is not known to terminfo"
          : status == 1 ? "terminal type '" + term + "' is a hardcopy terminal"
                        : "no terminfo database found";
    return std::nullopt;
  }
  TERMINAL* entry = cur_term;
  TermCaps caps;
  for (const auto& [cap, name] : kNames)
    caps.strings_[static_cast<std::size_t>(cap)] = without_padding(string_cap(name));
  caps.colors = tigetnum("colors");
  caps.pairs = tigetnum("pairs");
  caps.height = tigetnum("lines");
  caps.width = tigetnum("cols");
  caps.bce = tigetflag("bce") > 0;
  caps.am = tigetflag("am") > 0;
  caps.xenl = tigetflag("xenl") > 0;
  // without_padding has copied the strings, so the entry can go. The earlier one is made current
  // first, so cur_term does not point at freed memory.
  set_curterm(before);
  del_curterm(entry);
  if (caps[Cap::cup].empty()) {
    why = "terminal type '" + term + "' cannot position the cursor";
    return std::nullopt;
  }
  return caps;
}

std::string TermCaps::with(Cap c, int a, int b) const {
  const std::string& s = (*this)[c];
  if (s.empty()) return {};
  // Rows and columns count from 0 for cup: with(Cap::cup, 4, 9) on "\E[%i%p1%d;%p2%dH" gives
  // "\E[5;10H". The result lies in a buffer tiparm uses again, so it is returned as a copy.
  const char* out = tiparm(s.c_str(), a, b);
  return out ? out : "";
}

}  // namespace zem
