// The real machine, wired together: the terminal (display and keys), the
// tick clock, the shell, the files of the current directory, and the
// speaker and printer.
#include "platform/real/real_platform.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/real/alsa_speaker.h"
#include "platform/real/cups_printer.h"
#include "platform/real/real_clock.h"
#include "platform/real/real_shell.h"
#include "platform/real/signals.h"
#include "platform/real/terminal.h"
#include "platform/real/terminfo.h"

namespace zem {

namespace {

// The sound device and the print queue, made in this one place.
// Its device is opened once the first screen stands.
std::unique_ptr<AlsaSpeaker> make_speaker(Terminal& terminal) {
  auto speaker = std::make_unique<AlsaSpeaker>([&terminal] { terminal.beep(); });
  speaker->wait_for_screen();
  return speaker;
}
std::unique_ptr<Printer> make_printer() { return std::make_unique<CupsPrinter>(); }

class Machine final : public RealPlatform {
 public:
  Machine(TermCaps caps, bool utf8, bool no_colour)
      : terminal_(TerminalSetup{0, 1, std::move(caps), utf8, guard_.wake_fd(),
                                [this](const TerminalRestore* r) {
                                  if (r)
                                    guard_.arm(*r);
                                  else
                                    guard_.disarm();
                                },
                                [this] {
                                  if (speaker_) speaker_->screen_shown();
                                },
                                no_colour}),
        clock_([this](RealClock::TimePoint t) { terminal_.wait_until(t); }),
        shell_(&terminal_, &guard_),
        speaker_(make_speaker(terminal_)),
        printer_(make_printer()),
        platform_{terminal_, terminal_, clock_, *speaker_, *printer_, shell_, files_} {}

  ~Machine() override { terminal_.close(); }

  Platform& platform() override { return platform_; }

 private:
  SignalGuard guard_;
  Terminal terminal_;
  RealClock clock_;
  DosFiles files_;
  RealShell shell_;
  std::unique_ptr<AlsaSpeaker> speaker_;
  std::unique_ptr<Printer> printer_;
  Platform platform_;
};

}  // namespace

std::unique_ptr<RealPlatform> RealPlatform::create(std::string& error) {
  if (!::isatty(0)) {
    error = "standard input is not a terminal";
    return nullptr;
  }
  if (!::isatty(1)) {
    error = "standard output is not a terminal";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set";
    return nullptr;
  }
  std::optional<TermCaps> caps = TermCaps::load(term, 1, error);
  if (!caps) return nullptr;
  // Only the character type follows the user's locale: numbers and
  // messages keep the C conventions.
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // NO_COLOR set to anything but nothing: the user wants no colours.
  const char* no_colour = std::getenv("NO_COLOR");
  return std::make_unique<Machine>(std::move(*caps), utf8, no_colour != nullptr && *no_colour != '\0');
}

}  // namespace zem
