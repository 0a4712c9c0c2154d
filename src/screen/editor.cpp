// The line editor; see editor.h. It draws as console output at the cursor
// in its own colour (cells written from the cursor on, the cursor moving
// along) and reads keys through getkey, which shows the model first.
#include "screen/editor.h"

#include <algorithm>
#include <optional>

#include "platform/key_map.h"
#include "screen/input_line.h"
#include "screen/services.h"
#include "screen/window.h"

namespace zem {

namespace {

class Field {
 public:
  Field(Platform& platform, ScreenKit& kit, int row, int col, int width, int fill, std::uint8_t attr)
      : platform_(platform), kit_(kit), row_(row), col_(col), width_(width), fill_(fill), attr_(attr) {}

  // Fresh field with the start text: overwrite mode, cursor after the
  // text, the buffer written in clear text even in masked display.
  void start(const std::string& text) {
    insert_ = false;
    len_ = static_cast<int>(text.size());
    index_ = len_ + 1;
    buf_ = text + std::string(static_cast<std::size_t>(width_ - len_), static_cast<char>(fill_));
    TextScreen& s = kit_.screen;
    set_shape();
    s.set_cursor(row_, col_);
    s.cursor_visible = true;
    conout(s, buf_, attr_);
  }

  // Runs the key loop; returns the exit code.
  int run() {
    for (;;) {
      TextScreen& s = kit_.screen;
      s.set_cursor(row_, col_ + index_ - 1);
      set_shape();
      s.cursor_visible = index_ <= width_;
      const Key key = getkey(platform_, s);
      if (const Action* act = keys().find(key)) {
        if (const auto end = (this->**act)()) return *end;
      } else if (const int code = scan_code(key)) {
        return code;  // an extended key the editor does not use ends the edit
      } else {
        type(dos_text(key)[0]);  // any other key types its byte, control codes too
      }
    }
  }

  std::string text() const { return buf_.substr(0, static_cast<std::size_t>(len_)); }
  int length() const { return len_; }

 private:
  void set_shape() {
    kit_.screen.cursor_start = kShapeTop;
    kit_.screen.cursor_end = insert_ ? kShapeInsert : kShapeOverwrite;
  }

  void type(char c) {
    if (index_ > width_) return;
    const auto at = static_cast<std::size_t>(index_ - 1);
    if (insert_) {
      if (len_ >= width_) return;
      buf_.insert(at, 1, c);
      buf_.pop_back();  // the field's last character falls off
      ++len_;
    } else {
      buf_[at] = c;
      if (index_ == len_ + 1) ++len_;
    }
    ++index_;
    redraw();
  }

  // What a key does: the exit code when it ends the edit.
  using Action = std::optional<int> (Field::*)();
  static const KeyMap<Action>& keys() {
    static const KeyMap<Action> table = {
        {"Esc", &Field::escape}, {"Enter", &Field::enter}, {"Backspace", &Field::backspace},
        {"Right", &Field::right}, {"Left", &Field::left},   {"End", &Field::end},
        {"Home", &Field::home},   {"Ins", &Field::insert},  {"Del", &Field::del},
    };
    return table;
  }

  std::optional<int> escape() { return kEditEsc; }
  std::optional<int> enter() { return kEditEnter; }
  std::optional<int> backspace() {
    if (index_ <= 2) {
      start({});
      return {};
    }
    --len_;
    --index_;
    return redrawn();
  }
  std::optional<int> right() {
    index_ = std::min(index_ + 1, len_ + 1);
    return redrawn();
  }
  std::optional<int> left() {
    index_ = std::max(index_ - 1, 1);
    return redrawn();
  }
  std::optional<int> end() {
    index_ = len_ + 1;
    insert_ = false;
    return redrawn();
  }
  std::optional<int> home() {
    index_ = 1;
    return redrawn();
  }
  std::optional<int> insert() {
    insert_ = !insert_;
    return {};  // no redraw
  }
  std::optional<int> del() {
    if (index_ > len_) return {};
    buf_.erase(static_cast<std::size_t>(index_ - 1), 1);
    buf_.push_back(static_cast<char>(fill_));
    --len_;
    return redrawn();
  }
  std::optional<int> redrawn() {
    redraw();
    return {};
  }

  void redraw() {
    TextScreen& s = kit_.screen;
    s.set_cursor(row_, col_);
    s.cursor_visible = true;
    const auto n = static_cast<std::size_t>(len_);
    std::string shown = kit_.masked ? std::string(n, kMaskChar) : buf_.substr(0, n);
    shown.append(static_cast<std::size_t>(width_ - len_), static_cast<char>(fill_));
    conout(s, shown, attr_);
  }

  Platform& platform_;
  ScreenKit& kit_;
  const int row_, col_, width_, fill_;
  const std::uint8_t attr_;
  std::string buf_;
  int len_ = 0;
  int index_ = 1;
  bool insert_ = false;
};

std::string trim_spaces(const std::string& t) {
  const auto first = t.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return t.substr(first, t.find_last_not_of(' ') - first + 1);
}

}  // namespace

void conout(TextScreen& screen, std::string_view text, std::uint8_t attr) {
  const int cells = static_cast<int>(screen.cells.size());
  int at = TextScreen::index(screen.cursor_row, screen.cursor_col);
  for (char c : text) {
    if (at >= cells) break;
    // A field placed above the screen's first cell writes nothing there.
    if (at >= 0) screen.cells[static_cast<std::size_t>(at)] = make_cell(static_cast<std::uint8_t>(c), attr);
    if (at + 1 < cells) ++at;
  }
  screen.cursor_row = at / kCols + 1;
  screen.cursor_col = at % kCols + 1;
}

EditResult myedit(Platform& platform, ScreenKit& kit, int row, int col, int fg, int bg, std::string text,
                  int maxlen, int fill, int keycode) {
  if (keycode == kEditMasked) kit.masked = true;
  if (fill < 1 || fill > 255) fill = ' ';
  const int width = std::max(maxlen, 0);
  if (static_cast<int>(text.size()) > width) text.resize(static_cast<std::size_t>(width));

  Field field(platform, kit, row, col, width, fill, static_cast<std::uint8_t>(myattr(fg, bg) & 0xFF));
  field.start(text);
  EditResult result;
  result.code = field.run();
  result.text = trim_spaces(field.text());
  result.length = field.length();
  kit.screen.cursor_visible = true;
  kit.screen.cursor_start = kShapeTop;
  kit.screen.cursor_end = kShapeDone;
  return result;
}

}  // namespace zem
