// Searching the topic's text; see topic_find.h.
#include "viewer/topic_find.h"

#include <algorithm>

#include "screen/video.h"
#include "text/text_utils.h"
#include "viewer/moves.h"
#include "viewer/page.h"
#include "viewer/session.h"

namespace zem {

namespace {

// A line as the page shows it: the bars around each link as blanks.
std::string shown(const Database& db, std::int64_t record) {
  std::string line = topicline(db, record);
  // Bars are taken in pairs from the left, and a lone last bar stays as it is: "a |b| c | d" keeps
  // its third bar. Blanks instead of removal keep every offset equal to the column on the page.
  for (std::size_t a = line.find('|'); a != std::string::npos;) {
    const std::size_t b = line.find('|', a + 1);
    if (b == std::string::npos) break;
    line[a] = line[b] = ' ';
    a = line.find('|', b + 1);
  }
  return line;
}

// The last match that starts before position `before`, or npos.
std::size_t last_before(std::string_view text, std::string_view term, std::size_t before) {
  std::size_t found = std::string::npos;
  // Going on one character after each match also catches overlapping ones: "aa" in "aaaa" before 2
  // gives 1, not 0.
  for (std::size_t at = find_nocase(text, term); at != std::string::npos && at < before;
       at = find_nocase(text, term, at + 1))
    found = at;
  return found;
}

// Changes app.find only on a match, so a search without one leaves the previous position standing.
FindOutcome seek(Session& app, std::int64_t line, int col, bool forward) {
  TopicFind& f = app.find;
  if (f.term.empty()) return FindOutcome::kNone;
  const TopicRef& topic = app.history.at(app.view.level).topic;
  const std::int64_t first = topic.first_line;
  const std::int64_t end = first + topic.line_count;
  if (end <= first) return FindOutcome::kNone;
  // The position may be left from before a search that found nothing, so it can lie outside this
  // topic.
  line = std::clamp(line, first, end - 1);
  const auto hit = [&](std::int64_t r, std::size_t at) {
    f.level = app.view.level;
    f.line = r;
    f.col = static_cast<int>(at) + 1;
  };
  // From column to offset. A match at column 5 has offset 4: forward, findnext passes 6 and the
  // search starts at offset 5; backward it passes 5 and takes only matches starting before offset
  // 4.
  const std::size_t at_col = static_cast<std::size_t>(std::max(col, 1) - 1);
  if (forward) {
    for (std::int64_t r = line; r < end; ++r)
      if (const auto at = find_nocase(shown(app.db, r), f.term, r == line ? at_col : 0); at != std::string::npos) {
        hit(r, at);
        return FindOutcome::kFound;
      }
    // The starting line is read again, now whole: a match before the starting column counts, and a
    // topic's only match is found again as kWrapped.
    for (std::int64_t r = first; r <= line; ++r)
      if (const auto at = find_nocase(shown(app.db, r), f.term, 0); at != std::string::npos) {
        hit(r, at);
        return FindOutcome::kWrapped;
      }
  } else {
    for (std::int64_t r = line; r >= first; --r)
      if (const auto at = last_before(shown(app.db, r), f.term, r == line ? at_col : std::string::npos);
          at != std::string::npos) {
        hit(r, at);
        return FindOutcome::kFound;
      }
    for (std::int64_t r = end - 1; r >= line; --r)
      if (const auto at = last_before(shown(app.db, r), f.term, std::string::npos); at != std::string::npos) {
        hit(r, at);
        return FindOutcome::kWrapped;
      }
  }
  return FindOutcome::kNone;
}

}  // namespace

FindOutcome findtext(Session& app, std::int64_t line, int col, bool forward) {
  const FindOutcome outcome = seek(app, line, col, forward);
  const TopicRef& topic = app.history.at(app.view.level).topic;
  // The search may have read any line of the topic, so all of them are let go, whatever the
  // outcome.
  let_go_lines(app.db, topic.first_line, topic.line_count);
  return outcome;
}

void showfind(Session& app) {
  const TopicFind& f = app.find;
  const TopicRef& topic = app.history.at(app.view.level).topic;
  const std::int64_t t = app.view.topline;
  if (f.line < t || f.line >= t + app.view.pagelen) {
    const std::int64_t last_page = static_cast<std::int64_t>(topic.first_line) + topic.line_count - app.view.pagelines;
    // With records 100 to 149 and a page of 20, a match at 145 gives top 130, one at 110 gives
    // 110. In a topic shorter than the page last_page falls below the first record, which then
    // wins.
    movepage(app, std::max<std::int64_t>(topic.first_line, std::min(f.line, last_page)));
  }
  markfinds(app);
}

// Drawing a page or a link paints over the marks, so the key loop calls this again after each key.
void markfinds(Session& app) {
  const TopicFind& f = app.find;
  if (f.term.empty() || f.level != app.view.level) return;
  const int attr = app.config.colors.A_DESKR;
  for (int n = 1; n <= app.view.pagelen; ++n) {
    const std::string& text = app.page[static_cast<std::size_t>(n)];
    // Steps over the whole match, so marks don't overlap; an empty term, which would never
    // advance, has returned above.
    for (std::size_t at = find_nocase(text, f.term); at != std::string::npos;
         at = find_nocase(text, f.term, at + f.term.size()))
      vprint(app.kit.screen, std::string_view(text).substr(at, f.term.size()), n + 1, static_cast<int>(at) + 2, attr);
  }
}

}  // namespace zem
