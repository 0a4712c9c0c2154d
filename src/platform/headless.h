// A machine without a screen, for answers printed to standard output: the
// display draws nothing and sends console text to standard error, there
// are no keys (a wait for one gets Esc at once, so nothing can hang), the
// speaker is silent, the printer never ready and the shell runs nothing.
#pragma once

#include <iosfwd>

#include "platform/platform.h"

namespace zem {

class HeadlessPlatform {
 public:
  explicit HeadlessPlatform(std::ostream& console);
  Platform& platform() { return platform_; }

 private:
  class NoDisplay : public Display {
   public:
    explicit NoDisplay(std::ostream& console) : console_(console) {}
    void present(const TextScreen&) override {}
    void present_soon(const TextScreen&) override {}
    void show_on_normal_screen(const TextScreen&, int) override {}
    void console_write(std::string_view text) override;
    int start_row() override { return 1; }
    void close() override {}

   private:
    std::ostream& console_;
  };
  class NoKeys : public Keyboard {
   public:
    Input read_input(bool wait) override { return {wait ? Key::named(KeyCode::kEsc) : Key{}, {}}; }
    void flush() override {}
  };
  class MonotonicClock : public Clock {
   public:
    std::int64_t ticks() override;
    void sleep_until(std::int64_t tick) override;
  };
  class Silent : public Speaker {
   public:
    void tone(int, double) override {}
    void beep() override {}
  };
  class NoPrinter : public Printer {
   public:
    bool ready() override { return false; }
    PrintOutcome print(std::string_view) override { return {false, "no printer"}; }
  };
  class NoShell : public Shell {
   public:
    std::string run(std::string_view, const std::filesystem::path&, bool, const TextScreen&) override { return {}; }
  };

  NoDisplay display_;
  NoKeys keyboard_;
  MonotonicClock clock_;
  Silent speaker_;
  NoPrinter printer_;
  NoShell shell_;
  DosFiles files_;
  Platform platform_;
};

}  // namespace zem
