// What the terminal backend writes: bytes sent to present a one-line change,
// a scroll by one line and a full-screen change of a topic page (rendered
// into a pseudo-terminal of 80x25), and the cost of 10,000 vprint calls
// with no presentation between them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <memory>
#include <string>

#include "platform/real/terminal.h"
#include "screen/screen_kit.h"

namespace {

using namespace zem;

// A pseudo-terminal whose other side counts what arrives.
class CountingPty {
 public:
  CountingPty() {
    winsize ws{};
    ws.ws_row = kRows;
    ws.ws_col = kCols;
    ::openpty(&master_, &slave_, nullptr, nullptr, &ws);
    termios t{};
    ::tcgetattr(slave_, &t);
    ::cfmakeraw(&t);  // bytes as written, no newline translation
    ::tcsetattr(slave_, TCSANOW, &t);
  }
  ~CountingPty() {
    ::close(slave_);
    ::close(master_);
  }
  CountingPty(const CountingPty&) = delete;
  CountingPty& operator=(const CountingPty&) = delete;

  int slave() const { return slave_; }
  // Bytes that arrived since the last call.
  std::size_t drain() {
    std::size_t total = 0;
    char buf[16384];
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, 5) > 0) {
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      total += static_cast<std::size_t>(n);
    }
    return total;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// A topic page: the framed window, a title bar, help lines and 20 text
// lines with a link in each.
void draw_page(ScreenKit& kit, int first_line, int colour_shift) {
  const int frame = myattr(15, (1 + colour_shift) % 8);
  mywindow(kit.screen, kit.frames,
           {.rect = {2, 1, 23, 80}, .style = 3, .attr = frame, .title = "Printing a file", .footer = "Page 1",
            .title_attr = myattr(14, 1)},
           kit.cellbuf);
  for (int r = 0; r < 20; ++r) {
    const std::string line = "Line " + std::to_string(first_line + r) +
                             " of the topic text, with a |linked phrase| and more words to fill it out.";
    vprint(kit.screen, line.substr(0, 76), 3 + r, 3, frame);
    vprint(kit.screen, "linked phrase", 3 + r, 3 + static_cast<int>(line.find('|')) + 1, myattr(0, 3));
  }
  vprint(kit.screen, std::string(80, ' '), 25, 1, myattr(0, 7));
  vprint(kit.screen, "F1 Help  Esc Back  Enter Follow  P Print  S Save", 25, 2, myattr(0, 7));
}

struct Rig {
  CountingPty pty;
  std::unique_ptr<Terminal> terminal;
  std::unique_ptr<ScreenKit> kit = std::make_unique<ScreenKit>();
  explicit Rig(const char* term) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::string why;
    terminal = std::make_unique<Terminal>(TerminalSetup{pty.slave(), pty.slave(), *TermCaps::load(term, pty.slave(), why), true, -1, {}});
    draw_page(*kit, 1, 0);
    terminal->present(kit->screen);
    pty.drain();
  }
};

template <typename Change>
void measure(benchmark::State& state, const char* term, Change change) {
  Rig rig(term);
  std::size_t bytes = 0;
  std::int64_t n = 0;
  for (auto _ : state) {
    change(*rig.kit, n++);
    rig.terminal->present(rig.kit->screen);
    state.PauseTiming();
    bytes += rig.pty.drain();
    state.ResumeTiming();
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void BM_PresentOneLine(benchmark::State& state, const char* term) {
  measure(state, term, [](ScreenKit& kit, std::int64_t n) {
    vprint(kit.screen, "Changed " + std::to_string(n) + std::string(60, n % 2 ? 'x' : 'y'), 12, 3, myattr(15, 1));
  });
}

void BM_PresentScroll(benchmark::State& state, const char* term) {
  measure(state, term, [](ScreenKit& kit, std::int64_t n) { draw_page(kit, 2 + static_cast<int>(n), 0); });
}

void BM_PresentFullScreen(benchmark::State& state, const char* term) {
  measure(state, term, [](ScreenKit& kit, std::int64_t n) {
    draw_page(kit, static_cast<int>(n % 2) * 100 + 1, static_cast<int>(n % 2) * 3);
  });
}

BENCHMARK_CAPTURE(BM_PresentOneLine, xterm_256color, "xterm-256color");
BENCHMARK_CAPTURE(BM_PresentOneLine, tmux_256color, "tmux-256color");
BENCHMARK_CAPTURE(BM_PresentScroll, xterm_256color, "xterm-256color");
BENCHMARK_CAPTURE(BM_PresentScroll, tmux_256color, "tmux-256color");
BENCHMARK_CAPTURE(BM_PresentFullScreen, xterm_256color, "xterm-256color");
BENCHMARK_CAPTURE(BM_PresentFullScreen, xterm, "xterm");

// Writing into the model is memory only: 10,000 vprint calls per iteration.
void BM_Vprint10000(benchmark::State& state) {
  TextScreen screen;
  const std::string text = "A line of topic text of some length";
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) vprint(screen, text, 1 + i % 25, 1 + i % 40, 0x1F);
    benchmark::DoNotOptimize(screen.cells.data());
  }
}
BENCHMARK(BM_Vprint10000);

}  // namespace
