// The line editor of today's keys; see prompt_editor.h. The text is kept
// as it is (no fill characters inside it); the field is drawn whole after
// every key, as console output at the cursor like the other editor.
#include "screen/prompt_editor.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/scan_codes.h"
#include "screen/services.h"
#include "screen/video.h"
#include "screen/window.h"
#include "text/text_utils.h"

namespace zem {

namespace {

constexpr char kCtrlA = 1, kCtrlB = 2, kCtrlD = 4, kCtrlE = 5, kCtrlF = 6, kCtrlG = 7, kBackspace = 8,
               kCtrlK = 11, kEnter = 13, kCtrlR = 18, kCtrlU = 21, kCtrlW = 23, kEsc = 27;
constexpr char kMaskChar = '!';

// Cursor shapes as start and end scan lines, as the other editor has them.
constexpr int kShapeTop = 7;
constexpr int kShapeOverwrite = 7;
constexpr int kShapeInsert = 31;
constexpr int kShapeDone = 8;

bool typable(char c) { return static_cast<std::uint8_t>(c) >= 32 && c != 127; }

class Prompt {
 public:
  Prompt(Platform& platform, ScreenKit& kit, const PromptField& field, std::string text)
      : platform_(platform),
        kit_(kit),
        f_(field),
        width_(std::max(field.width, 0)),
        attr_(static_cast<std::uint8_t>(myattr(field.fg, field.bg) & 0xFF)),
        fill_(static_cast<char>(field.fill < 1 || field.fill > 255 ? ' ' : field.fill)),
        search_row_(std::clamp(field.search_row, 1, kRows)),  // (the search line is always on the screen)
        search_col_(std::clamp(field.search_col, 1, kCols)) {
    set_text(std::move(text));
    hist_at_ = history().size();
  }

  // The key loop; returns the exit code.
  int run() {
    draw();
    for (;;) {
      TextScreen& s = kit_.screen;
      s.set_cursor(f_.row, f_.col + cur_);
      s.cursor_start = kShapeTop;
      s.cursor_end = insert_ ? kShapeInsert : kShapeOverwrite;
      s.cursor_visible = cur_ < width_;
      const Input in = getinput(platform_, s);
      if (in.mouse) {
        click(*in.mouse);
      } else if (searching_) {
        if (const auto end = search_key(in.key)) return *end;
      } else if (const auto end = edit_key(in.key)) {
        return *end;
      }
      draw();
    }
  }

  const std::string& text() const { return text_; }

 private:
  const std::vector<std::string>& history() const {
    static const std::vector<std::string> none;
    return f_.history ? *f_.history : none;
  }
  int len() const { return static_cast<int>(text_.size()); }

  void set_text(std::string t) {
    if (static_cast<int>(t.size()) > width_) t.resize(static_cast<std::size_t>(width_));
    text_ = std::move(t);
    cur_ = len();
  }

  void draw() {
    TextScreen& s = kit_.screen;
    std::string shown = kit_.masked ? std::string(text_.size(), kMaskChar) : text_;
    shown.append(static_cast<std::size_t>(width_ - len()), fill_);
    s.set_cursor(f_.row, f_.col);
    conout(s, shown, attr_);
  }

  // A key outside the history search; the exit code when it ends the edit.
  std::optional<int> edit_key(const Key& key) {
    if (const int code = scan_code(key)) {
      if (std::find(f_.ending_keys.begin(), f_.ending_keys.end(), code) != f_.ending_keys.end()) return code;
      extended(code);
      return std::nullopt;
    }
    const char c = dos_text(key)[0];
    switch (c) {
      case kEsc: return kEditEsc;
      case kEnter: return kEditEnter;
      case kCtrlD:
        if (text_.empty()) return kEditEsc;
        erase(cur_, 1);
        break;
      case kBackspace:
        if (cur_ > 0) erase(--cur_, 1);
        break;
      case kCtrlA: cur_ = 0; break;
      case kCtrlE: cur_ = len(); break;
      case kCtrlB: cur_ = std::max(cur_ - 1, 0); break;
      case kCtrlF: cur_ = std::min(cur_ + 1, len()); break;
      case kCtrlK: text_.resize(static_cast<std::size_t>(cur_)); break;
      case kCtrlU:
        erase(0, cur_);
        cur_ = 0;
        break;
      case kCtrlW: {
        const int from = word_left();
        erase(from, cur_ - from);
        cur_ = from;
        break;
      }
      case kCtrlR: start_search(); break;
      default:
        if (typable(c)) type(c);
        break;
    }
    return std::nullopt;
  }

  void extended(int code) {
    switch (code) {
      case scan::kLeft: cur_ = std::max(cur_ - 1, 0); break;
      case scan::kRight: cur_ = std::min(cur_ + 1, len()); break;
      case scan::kHome: cur_ = 0; break;
      case scan::kEnd: cur_ = len(); break;
      case scan::kCtrlLeft: cur_ = word_left(); break;
      case scan::kCtrlRight: cur_ = word_right(); break;
      case scan::kIns: insert_ = !insert_; break;
      case scan::kDel: erase(cur_, 1); break;
      case scan::kUp: walk(-1); break;
      case scan::kDown: walk(+1); break;
      default: break;  // no meaning here: nothing happens
    }
  }

  void type(char c) {
    if (insert_) {
      if (len() >= width_) return;
      text_.insert(static_cast<std::size_t>(cur_), 1, c);
    } else if (cur_ < len()) {
      text_[static_cast<std::size_t>(cur_)] = c;
    } else {
      if (len() >= width_) return;
      text_ += c;
    }
    ++cur_;
  }

  void erase(int at, int n) {
    if (at < 0 || at >= len() || n <= 0) return;
    text_.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
  }

  int word_left() const {
    int p = cur_;
    while (p > 0 && text_[static_cast<std::size_t>(p - 1)] == ' ') --p;
    while (p > 0 && text_[static_cast<std::size_t>(p - 1)] != ' ') --p;
    return p;
  }
  int word_right() const {
    int p = cur_;
    while (p < len() && text_[static_cast<std::size_t>(p)] == ' ') ++p;
    while (p < len() && text_[static_cast<std::size_t>(p)] != ' ') ++p;
    return p;
  }

  // Up (-1) to older questions, Down (+1) back towards the line being typed.
  void walk(int step) {
    const auto& h = history();
    if (step < 0 && hist_at_ == 0) return;
    if (step > 0 && hist_at_ >= h.size()) return;
    if (hist_at_ == h.size()) draft_ = text_;
    hist_at_ = step < 0 ? hist_at_ - 1 : hist_at_ + 1;
    set_text(hist_at_ == h.size() ? draft_ : h[hist_at_]);
  }

  void click(const MouseEvent& m) {
    if (!m.press_of(0) || m.row != f_.row || m.col < f_.col || m.col >= f_.col + width_) return;
    if (searching_) end_search();
    cur_ = std::min(m.col - f_.col, len());
  }

  // The history search (Ctrl+R): each typed character narrows it, Ctrl+R
  // finds the next older question, Backspace widens it again; Esc or Ctrl+G
  // puts the line back, Enter takes the question and ends the edit, and any
  // other key takes it and then acts as usual.
  void start_search() {
    searching_ = true;
    failing_ = false;
    query_.clear();
    before_ = text_;
    before_cur_ = cur_;
    before_hist_ = hist_at_;
    match_ = history().size();
    for (int c = 1; c <= kCols; ++c) covered_[static_cast<std::size_t>(c - 1)] = kit_.screen.at(search_row_, c);
    show_search();
  }

  std::optional<int> search_key(const Key& key) {
    const bool plain = scan_code(key) == 0;
    const char c = plain ? dos_text(key)[0] : '\0';
    if (plain && c == kCtrlR) {
      if (match_ > 0)
        find_from(match_ - 1);
      else
        failing_ = true;  // nothing older
    } else if (plain && c == kBackspace) {
      if (!query_.empty()) query_.pop_back();
      find_from(history().size() - 1);
    } else if (plain && (c == kEsc || c == kCtrlG)) {
      text_ = before_;
      cur_ = before_cur_;
      hist_at_ = before_hist_;
      end_search();
      return std::nullopt;
    } else if (plain && c == kEnter) {
      end_search();
      return kEditEnter;
    } else if (plain && typable(c)) {
      query_ += c;
      find_from(std::min(match_, history().size() - 1));
    } else {
      end_search();
      return edit_key(key);
    }
    show_search();
    return std::nullopt;
  }

  // The newest question from `from` back that holds the query.
  void find_from(std::size_t from) {
    const auto& h = history();
    failing_ = true;
    if (h.empty()) return;
    for (std::size_t i = std::min(from, h.size() - 1) + 1; i-- > 0;) {
      const std::size_t at = find_nocase(h[i], query_);
      if (at == std::string::npos) continue;
      failing_ = false;
      match_ = i;
      if (before_hist_ == h.size()) draft_ = before_;
      hist_at_ = i;
      set_text(h[i]);
      cur_ = std::min(static_cast<int>(at), len());
      return;
    }
  }

  void show_search() {
    TextScreen& s = kit_.screen;
    for (int c = 1; c <= kCols; ++c) s.cells[static_cast<std::size_t>(TextScreen::index(search_row_, c))] = covered_[static_cast<std::size_t>(c - 1)];
    std::string label = std::string(failing_ ? " Search (not found): " : " Search: ") + query_ + " ";
    const int room = kCols - search_col_;
    if (room <= 0) return;
    if (static_cast<int>(label.size()) > room) label.erase(0, label.size() - static_cast<std::size_t>(room));
    vprint(s, label, search_row_, search_col_, f_.search_attr);
  }

  void end_search() {
    searching_ = false;
    TextScreen& s = kit_.screen;
    for (int c = 1; c <= kCols; ++c) s.cells[static_cast<std::size_t>(TextScreen::index(search_row_, c))] = covered_[static_cast<std::size_t>(c - 1)];
  }

  Platform& platform_;
  ScreenKit& kit_;
  const PromptField& f_;
  const int width_;
  const std::uint8_t attr_;
  const char fill_;
  const int search_row_, search_col_;
  std::string text_;
  int cur_ = 0;  // from 0; len() is the place after the text
  bool insert_ = true;

  std::size_t hist_at_ = 0;  // history().size(): the line being typed
  std::string draft_;        // that line, while the history is shown

  bool searching_ = false;
  bool failing_ = false;
  std::string query_;
  std::size_t match_ = 0;
  std::string before_;
  int before_cur_ = 0;
  std::size_t before_hist_ = 0;
  std::array<Cell, kCols> covered_{};
};

}  // namespace

EditResult prompt_edit(Platform& platform, ScreenKit& kit, const PromptField& field, std::string text,
                       int keycode) {
  if (keycode == kEditMasked) kit.masked = true;
  Prompt prompt(platform, kit, field, std::move(text));
  EditResult result;
  result.code = prompt.run();
  result.length = static_cast<int>(prompt.text().size());
  result.text = trimall(prompt.text());
  kit.screen.cursor_visible = true;
  kit.screen.cursor_start = kShapeTop;
  kit.screen.cursor_end = kShapeDone;
  return result;
}

}  // namespace zem
