// Printing and saving the shown topic. Both leave the viewer as it was: the
// notices save the screen and put it back.
#include "viewer/topic_output.h"

#include "text/rounding.h"
#include "screen/services.h"
#include "screen/video.h"
#include "screen/window.h"
#include "viewer/page.h"

namespace zem {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kFormFeed = 12;
constexpr int kNoticeRow = 12;
constexpr int kNoticeStyle = 5;
constexpr std::size_t kNoticeWidth = 66;
constexpr int kPrinterTune = 6;
constexpr int kAttemptTicks = 27;
constexpr int kAttempts = 10;
constexpr int kSavedTicks = 75;

// The notice window over rows 11..13 with one text centred on row 12. A
// text wider than the window is cut.
void notice(Session& app, std::string title, std::string text) {
  const ColorSet& c = app.config.colors;
  mywindow(app.kit.screen, app.kit.frames,
           {.rect = {11, 5, 13, 75}, .style = kNoticeStyle, .attr = c.A_DESK, .title = std::move(title),
            .title_attr = c.A_HINT, .shadow = 1, .shadow_attr = c.A_SHADOW},
           app.kit.cellbuf);
  if (text.size() > kNoticeWidth) text.resize(kNoticeWidth);
  const auto col = round_half_even(40.0 - static_cast<double>(text.size()) / 2.0);
  vprint(app.kit.screen, text, kNoticeRow, static_cast<int>(col), c.A_DESKBL);
}

// Shows what went wrong in the notice long enough to be read.
void failure(Session& app, std::string title, std::string reason) {
  notice(app, std::move(title), std::move(reason));
  tickwait(app.platform, app.kit.screen, kSavedTicks);
}

}  // namespace

std::string topictext(const Session& app) {
  const TopicRef& t = app.history.at(app.view.level).topic;
  std::string out;
  for (std::int64_t r = t.first_line; r < static_cast<std::int64_t>(t.first_line) + t.line_count; ++r) {
    std::string line = topicline(app.db, r);
    const auto end = line.find_last_not_of(' ');
    line.resize(end == std::string::npos ? 0 : end + 1);
    out += line;
    out += kLineEnd;
  }
  let_go_lines(app.db, t.first_line, t.line_count);
  return out;
}

void printtop(Session& app) {
  if (prnstat(app.platform.printer) != 0 && !prnwait(app)) return;
  std::string job = topictext(app);
  job += kFormFeed;
  job += kLineEnd;
  const PrintOutcome outcome = app.platform.printer.print(job);
  if (outcome.ok) return;
  // A refused job is reported rather than passing as printed.
  const int sound = app.config.settings.SOUND;
  pushscr(app.kit.stack, app.kit.screen, app.platform.speaker, sound);
  failure(app, app.config.msg(13), outcome.reason);
  popscr(app.kit.stack, app.kit.screen, app.platform.speaker, sound);
}

bool prnwait(Session& app) {
  Platform& p = app.platform;
  const int sound = app.config.settings.SOUND;
  pushscr(app.kit.stack, app.kit.screen, p.speaker, sound);
  notice(app, app.config.msg(13), app.config.msg(14));
  bool ready = false;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    playtune(p, app.kit.screen, kPrinterTune);
    tickwait(p, app.kit.screen, kAttemptTicks);
    if (prnstat(p.printer) == 0) {
      ready = true;
      break;
    }
    if (!p.keyboard.read_key(false).empty()) break;
  }
  popscr(app.kit.stack, app.kit.screen, p.speaker, sound);
  return ready;
}

void savetop(Session& app) {
  Platform& p = app.platform;
  const int sound = app.config.settings.SOUND;
  pushscr(app.kit.stack, app.kit.screen, p.speaker, sound);
  notice(app, {}, app.config.msg(9));
  // Written beside the old file and renamed over it: a failed save keeps it.
  const std::string why = p.files.write_atomic(kOutputFile, topictext(app));
  if (why.empty())
    tickwait(p, app.kit.screen, kSavedTicks);
  else
    failure(app, {}, std::string(kOutputFile) + ": " + why);
  popscr(app.kit.stack, app.kit.screen, p.speaker, sound);
}

}  // namespace zem
