// Searching the text of the topic on show (today's keys: /, n, N). The text
// searched is what the page shows (link bars as blanks), line by line, the
// letters a to z in either case; a search runs to the topic's end and then
// once round from its start.
#pragma once

#include <cstdint>
#include <string>

namespace zem {

struct Session;

struct TopicFind {
  std::string term;        // what is looked for; empty: nothing
  std::int16_t level = 0;  // the level it was asked on
  std::int64_t line = 0;   // the match shown: its record in the topic base
  int col = 0;             // and its column in the line, from 1
};

enum class FindOutcome { kNone, kFound, kWrapped };

// Looks for app.find.term in the current topic from (line, col) on, or
// back from just before it, and makes the match found the current one.
FindOutcome findtext(Session& app, std::int64_t line, int col, bool forward);
// Moves the page so that the current match shows (when it does not), then
// marks every match on the page.
void showfind(Session& app);
// Every match on the page in the highlight colour, when a search of this
// level stands.
void markfinds(Session& app);

}  // namespace zem
