// The viewer's state: where the viewer stands (level, page, links, pending
// request), the history of visited topics and the link table of the page.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_screen.h"
#include "query/database.h"

namespace zem {

// A page has the screen's rows but five: the topic window's two borders
// and the input box below it. 20 lines on 25 rows.
inline constexpr int kPageLines = 20;
constexpr int page_lines(int rows) { return rows - (kRows - kPageLines); }

struct ViewState {
  std::int16_t level = 0;  // 0: the query prompt; else 1..31
  std::int32_t topline = 0;
  std::int16_t pagelen = 0;
  std::int16_t pagelines = kPageLines;  // the page height the screen has room for
  std::int16_t linkcnt = 0;
  bool followrq = false;
  bool backrq = false;
  // Today's keys (KEYS=1): q closes every level at once, and the prompt
  // that follows starts with the question asked last.
  bool quitrq = false;
  bool keep_question = false;
};

struct HistoryEntry {
  TopicRef topic;
  std::int16_t sellink = 0;
  std::int32_t savedtop = 0;
  std::string keytext;  // the phrase in the topic window's title
};

struct History {
  static constexpr int kMaxLevel = 31;
  std::array<HistoryEntry, kMaxLevel + 1> levels;  // [1..31]; 0 is the prompt, never read
  HistoryEntry& at(int level) { return levels[static_cast<std::size_t>(level)]; }
  const HistoryEntry& at(int level) const { return levels[static_cast<std::size_t>(level)]; }
};

struct Link {
  std::string ltext;
  std::string ltarget;
  std::int16_t lrow = 0;
  std::int16_t lcol = 0;
};

struct LinkTab {
  static constexpr int kCapacity = 101;
  std::array<Link, kCapacity + 1> entries;  // [1..101]
  Link& at(int n) { return entries[static_cast<std::size_t>(n)]; }
  const Link& at(int n) const { return entries[static_cast<std::size_t>(n)]; }
};

using PageText = std::vector<std::string>;  // [1..pagelines]

}  // namespace zem
