// The seam between the program and the machine. Everything that DOS, the
// BIOS and the PC hardware gave the program is reached through these small
// interfaces; the real implementations talk to the terminal, the clock, the
// sound device, the print queue and the shell, the scripted ones serve tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_files.h"
#include "platform/input_event.h"
#include "platform/text_screen.h"

namespace zem {

// Presents the cell model. Drawing is memory only; the model reaches the
// terminal when the program waits (keys, ticks, a child) or, during long
// work, through present_soon() at most every 30 ms.
class Display {
 public:
  virtual ~Display() = default;
  // Show the model now (on the alternate screen, which is entered on first use).
  virtual void present(const TextScreen& screen) = 0;
  // Long work in progress: present when the last presentation is 30 ms old.
  virtual void present_soon(const TextScreen& screen) = 0;
  // The fatal window: rows 1..last_row of the model drawn on the normal
  // screen, where they stay; the cursor is left at the model's cursor.
  virtual void show_on_normal_screen(const TextScreen& screen, int last_row) = 0;
  // Plain console output (CP437 bytes), used before any screen exists.
  virtual void console_write(std::string_view text) = 0;
  // Cursor row (1..25) where the program found the cursor at start.
  virtual int start_row() = 0;
  // The terminal's height in rows as it stands now (25 where it has none).
  virtual int lines() { return kRows; }
  // Leave the alternate screen and give the terminal back in good order.
  virtual void close() = 0;
};

// The key reader. A key is a Key (platform/key.h), empty for none.
// Mouse reports come in the same stream, in the order they happened, once
// set_mouse has turned them on.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The next key or mouse report; empty when none is waiting and !wait.
  virtual Input read_input(bool wait) = 0;
  // The next key; mouse reports and resizes met on the way are dropped.
  Key read_key(bool wait) {
    for (;;) {
      Input in = read_input(wait);
      if (!in.mouse && !in.resized) return in.key;
    }
  }
  // Discard every key typed ahead.
  virtual void flush() = 0;
  // Mouse reports on or off; off until this turns them on.
  virtual void set_mouse(bool) {}
  // A resize of the terminal reported as an Input (`resized`) or not at
  // all; not until this turns the reports on.
  virtual void set_resize_reports(bool) {}
};

// The BIOS tick counter: 65536/1193182 s per tick on a monotonic clock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t ticks() = 0;
  // Sleep until the tick counter reaches `tick` (no busy waiting; keys typed
  // meanwhile stay queued).
  virtual void sleep_until(std::int64_t tick) = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // A square-wave tone; ticks may be fractional (the sweeps use 0.1 tick).
  // Returns at once: the caller does its own waiting where it must.
  virtual void tone(int hertz, double ticks) = 0;
  // The console bell.
  virtual void beep() = 0;
};

struct PrintOutcome {
  bool ok = false;
  std::string reason;  // why the job was refused or failed, when !ok
};

class Printer {
 public:
  virtual ~Printer() = default;
  virtual bool ready() = 0;
  // One job of CP437 bytes.
  virtual PrintOutcome print(std::string_view bytes) = 0;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Run the program a link names and wait: its first word is the program,
  // looked for in base_dir, then on PATH; the other words are its
  // arguments, given as they are (no shell sees them). The terminal is
  // handed to the child in its normal mode (text colour 7 on 0, cleared
  // first when clear_screen); afterwards `screen` is presented again in
  // full. Returns why the program could not be run, or nothing.
  virtual std::string run(std::string_view command, const std::filesystem::path& base_dir, bool clear_screen,
                          const TextScreen& screen) = 0;
};

// The machine as the program sees it. The owner keeps the implementations
// alive; the program only holds references.
struct Platform {
  Display& display;
  Keyboard& keyboard;
  Clock& clock;
  Speaker& speaker;
  Printer& printer;
  Shell& shell;
  DosFiles& files;
};

}  // namespace zem
