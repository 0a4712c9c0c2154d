// The topic page and its link table. Links lie between two bars on one
// line; the bars are shown as spaces and the link text is recoloured where
// it stands, so the page keeps its layout.
#include "viewer/page.h"


#include "text/text_utils.h"
#include "screen/input_line.h"
#include "screen/video.h"
#include "screen/window.h"

namespace zem {

namespace {

constexpr char kBar = '|';
constexpr std::uint8_t kTagLeft = 180;   // ┤
constexpr std::uint8_t kTagRight = 195;  // ├
constexpr std::uint8_t kMarkUp = 24;     // ↑
constexpr std::uint8_t kMarkDown = 25;   // ↓
constexpr std::uint8_t kBorder = 179;    // │, the window's side
constexpr int kTopicStyle = 3;

const TopicRef& current_topic(const Session& app) { return app.history.at(app.view.level).topic; }

// Finds the links of page line n, adds them to the table and blanks their
// bars. Returns false once the table is full: what follows stays plain text.
bool scanline(Session& app, std::string& line, int n) {
  std::size_t p = 0;
  for (;;) {
    const auto a = line.find(kBar, p);
    if (a == std::string::npos) return true;
    const auto b = line.find(kBar, a + 1);
    if (b == std::string::npos) return true;
    if (app.view.linkcnt >= LinkTab::kCapacity) return false;
    ++app.view.linkcnt;
    line[a] = ' ';
    line[b] = ' ';
    Link& link = app.links.at(app.view.linkcnt);
    link.ltext = line.substr(a + 1, b - a - 1);
    std::string target = link.ltext;
    target.resize(static_cast<std::size_t>(squeeze(target, " ")));
    link.ltarget = std::move(target);
    link.lrow = static_cast<std::int16_t>(n);
    link.lcol = static_cast<std::int16_t>(a + 2);
    p = b + 1;
  }
}

std::string bracket(std::size_t inner) {
  std::string s(inner + 2, ' ');
  s.front() = static_cast<char>(kTagLeft);
  s.back() = static_cast<char>(kTagRight);
  return s;
}

}  // namespace

std::string topicline(const Database& db, std::int64_t record) {
  const RecordFile* base = db.file(kTopicBase);
  if (base == nullptr) return std::string(kLineRecLength, ' ');
  return base->read(record);
}

void let_go_lines(const Database& db, std::int64_t first, std::int64_t count) {
  if (const RecordFile* base = db.file(kTopicBase)) base->drop_records(first, count);
}

void drawtopic(Session& app, const std::string& keytext) {
  const ColorSet& c = app.config.colors;
  // The window reaches down to the input box: rows 1..22 of 25.
  const int bottom = app.kit.screen.rows() - kInputBoxRows;
  mywindow(app.kit.screen, app.kit.frames,
           {.rect = {1, 1, bottom, kCols}, .style = kTopicStyle, .attr = c.A_MAIN,
            .title = app.config.msg(5) + " " + keytext,
            .footer = app.config.msg(10) + " " + std::to_string(app.view.level), .title_attr = c.A_MAIN},
           app.kit.cellbuf);
  desktags(app);
  showpage(app, true);
  if (current_topic(app).line_count != app.view.pagelen) scrollmk(app);
}

void showpage(Session& app, bool draw) {
  ViewState& v = app.view;
  v.linkcnt = 0;
  bool scanning = true;
  for (int n = 1; n <= v.pagelen; ++n) {
    std::string& line = app.page[static_cast<std::size_t>(n)];
    line = topicline(app.db, static_cast<std::int64_t>(v.topline) + n - 1);
    if (scanning) scanning = scanline(app, line, n);
  }
  let_go_lines(app.db, v.topline, v.pagelen);
  std::int16_t& sellink = app.history.at(v.level).sellink;
  if (v.linkcnt > 0 && sellink == 0) sellink = 1;
  if (!draw) return;

  const ColorSet& c = app.config.colors;
  for (int n = 1; n <= v.pagelen; ++n)
    vprint(app.kit.screen, app.page[static_cast<std::size_t>(n)], n + 1, 2, c.A_TMAIN);
  if (v.linkcnt > 0) {
    for (int k = 1; k <= v.linkcnt; ++k) drawlink(app, k, c.A_KEY);
    drawlink(app, sellink, c.A_KEYH);
  }
}

void drawlink(Session& app, int n, int attr) {
  if (n < 1 || n > app.view.linkcnt) return;
  const Link& link = app.links.at(n);
  vprint(app.kit.screen, link.ltext, link.lrow + 1, link.lcol + 1, attr);
}

void desktags(Session& app) {
  const ColorSet& c = app.config.colors;
  const std::string& left = app.config.msg(11);
  const std::string& right = app.config.msg(12);
  const int row = input_row(app.kit.screen) - 1;  // the input box's upper border
  vprint(app.kit.screen, bracket(left.size()), row, 3, c.A_DESK);
  vprint(app.kit.screen, left, row, 4, c.A_HINT);
  const auto len = static_cast<int>(right.size()) + 2;
  vprint(app.kit.screen, bracket(right.size()), row, 79 - len, c.A_DESK);
  vprint(app.kit.screen, right, row, 80 - len, c.A_HINT);
}

void scrollmk(Session& app) {
  const ColorSet& c = app.config.colors;
  const TopicRef& t = current_topic(app);
  const std::int64_t top = app.view.topline;
  const std::int64_t end = static_cast<std::int64_t>(t.first_line) + t.line_count;
  const int lines = app.view.pagelines;
  const bool below = top + lines < end;
  const bool above = t.first_line < top;
  // On the window's sides, beside the page's last line and its first.
  vprint(app.kit.screen, std::string(1, static_cast<char>(below ? kMarkDown : kBorder)), lines + 1, kCols,
         below ? c.A_MAINBL : c.A_MAIN);
  vprint(app.kit.screen, std::string(1, static_cast<char>(above ? kMarkUp : kBorder)), 2, 1,
         above ? c.A_MAINBL : c.A_MAIN);
}

}  // namespace zem
