// The terminal as the program's display and keyboard. The cell model is
// presented on the alternate screen (entered on first use) through the
// terminal's description, centred in a larger terminal; a smaller one
// shows a one-line notice instead, and keys wait until it is large enough.
// A resize is reported as an Input when the program asks for that (it
// then lays its screen out again); the model shown is centred anew either
// way.
// Keys are read as raw bytes and decoded (TerminalInput), so that every
// terminal type gives the same DOS key texts; mouse reports, when on, are
// given in the model's cells.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/real/cell_painter.h"
#include "platform/real/colors.h"
#include "platform/real/signals.h"
#include "platform/real/terminal_input.h"
#include "platform/real/terminfo.h"

namespace zem {

struct TerminalSetup {
  int in_fd = 0;
  int out_fd = 1;
  TermCaps caps;      // the terminal's description
  bool utf8 = true;   // the locale is UTF-8 (else line drawing and ASCII)
  int wake_fd = -1;   // 'W' resized, 'C' continued (see SignalGuard)
  // Told when the screen becomes ours (with what restores it) and when it
  // stops being ours (nullptr).
  std::function<void(const TerminalRestore*)> on_screen;
  // Told after each update of the screen.
  std::function<void()> on_shown;
  bool no_colour = false;  // draw with attributes only (NO_COLOR)
};

// The one-line notice of a terminal smaller than the model, as much of it
// as `cols` columns hold (never less than the size needed).
std::string size_notice(int cols, int lines);

class Terminal : public Display, public Keyboard {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  explicit Terminal(TerminalSetup setup);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void present(const TextScreen& screen) override;
  void present_soon(const TextScreen& screen) override;
  void show_on_normal_screen(const TextScreen& screen, int last_row) override;
  void console_write(std::string_view text) override;
  int start_row() override { return 1; }
  int lines() override;
  void close() override;

  Input read_input(bool wait) override;
  void flush() override;
  void set_mouse(bool on) override;
  void set_resize_reports(bool on) override { resize_reports_ = on; }

  void beep();
  // Waits until `until`, keeping the screen up to date through resizes;
  // keys typed meanwhile stay queued.
  void wait_until(TimePoint until);
  // A child program gets the terminal in its normal modes (colour 7 on 0,
  // cleared when asked, cursor shown at the top left), and gives it back;
  // then `screen` is presented in full, whatever the child left behind.
  void hand_over(bool clear_screen);
  void take_back(const TextScreen& screen);

  bool active() const { return owner_ == Owner::ours || owner_ == Owner::lent; }

 private:
  // Who has the screen: nobody yet, the program (full screen, its modes),
  // a child program it runs, or the shell again after the program closed.
  enum class Owner { not_started, ours, lent, given_back };
  bool ours() const { return owner_ == Owner::ours; }

  void start();
  void draw(const TextScreen& screen);
  void repaint();
  // Where the model stands: centred, offsets from the top left (0-based);
  // `fits` false when the terminal is smaller than the model.
  struct Placement {
    bool fits = true;
    int top = 0;
    int left = 0;
    int rows = kRows;  // the model's
    bool operator==(const Placement&) const = default;
  };
  Placement placement() const;
  // Clears the terminal when the model moved, changed its height, or the
  // notice came or went.
  Placement place();
  void draw_notice();
  bool holding_keys() const;
  // The cursor's shape: hidden before an update, shown after it.
  int cursor_mode(const TextScreen& screen) const;
  void show_cursor(int mode);
  void set_pens();
  void glyphs(const TextScreen& screen, GlyphScreen& out) const;
  void set_restore();
  void send_mouse_mode();
  void serve_wake();
  // Takes the terminal's size; notes a resize for the program when it asked.
  void fit_size();
  // The size as it stands now: as the terminal reports it, else as LINES
  // and COLUMNS say, else as its description says.
  void size_now();
  // Enters the full screen: the alternate screen, the program's modes.
  void enter();
  // What clears the terminal to blanks in its own colours.
  std::string clear_bytes() const;
  void set_modes(const termios& modes) const;
  Input in_model(Input in) const;
  void wait_for(int timeout_ms, bool keys);
  void write_out(std::string_view bytes) const;
  void notify(bool ours);

  TerminalSetup setup_;
  const TermCaps& caps_ = setup_.caps;
  TerminalInput input_;
  ColorDepth depth_ = ColorDepth::none;
  Owner owner_ = Owner::not_started;
  int lines_ = 0, cols_ = 0;  // the terminal's size
  TerminalRestore restore_;
  TextScreen last_;
  bool have_last_ = false;
  TimePoint last_present_{};
  int cursor_mode_ = -1;   // what the terminal shows: 0 hidden, 1 underline, 2 block
  Placement placed_{};     // where the last presentation put the model
  bool placed_known_ = false;
  CellPainter painter_;
  std::array<Pen, 256> pens_{};        // by attribute
  std::array<Glyph, 256> glyph_of_{};  // by character, pens unset
  bool resize_reports_ = false;  // see set_resize_reports
  bool resized_ = false;         // a resize not yet reported
  bool mouse_ = false;       // mouse reports wanted
  bool mouse_sent_ = false;  // the terminal was told to send them
};

}  // namespace zem
