// Start-up and bytes per update of zem side by side with its peers, on the
// same machine in one run: a pager showing a page of text, and a one-line
// manual lookup. Runs are interleaved (one run of every case per round, the
// order turned each round) so that a change in the machine's load falls on
// all of them alike; the medians and their ratios are printed.
//
//   peer_run --zem BIN --demo DIR [--big DIR] [--before BIN] [--rounds N]
//            [--term T] [--only times|bytes]
//
// --before runs an earlier zem in the same rounds, for before/after ratios.
// PEER_RUN_SHOW=1 in the environment prints the last screen of each bytes
// session (to see that the keys did what they should).
//
// A screen is complete when the emulated terminal (libvterm) shows its
// last expected row: the program's own clock is not trusted. Peak memory
// comes from wait4, as /usr/bin/time -v reports it. Bytes per update are
// counted between a key sent and the moment the screen shows its effect,
// plus whatever follows within a short quiet period.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using ms = std::chrono::milliseconds;
constexpr ms kDeadline{20000};
constexpr int kRows = 25, kCols = 80;

struct Options {
  std::string zem, demo, big, term = "xterm-256color";
  std::string before;  // an earlier zem, run alongside
  int rounds = 30;
  std::string only;  // "times" or "bytes": one half of the report
};

std::vector<char*> c_strings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

std::vector<std::string> environment(const std::string& term) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v(*e);
    if (v.starts_with("TERM=") || v.starts_with("LC_") || v.starts_with("LANG=") || v.starts_with("LINES=") ||
        v.starts_with("COLUMNS=") || v.starts_with("LESS") || v.starts_with("MANPAGER=") || v.starts_with("PAGER="))
      continue;
    env.push_back(v);
  }
  env.push_back("TERM=" + term);
  env.push_back("LC_ALL=C.UTF-8");
  return env;
}

struct Outcome {
  double millis = 0;
  double cpu_millis = 0;  // user and system time of the program
  long max_rss_kib = 0;
  bool ok = false;
};

double cpu_ms(const rusage& ru) {
  using namespace std::chrono;
  const auto spent = seconds(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + microseconds(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
  return duration<double, std::milli>(spent).count();
}

double mib(long kib) { return static_cast<double>(kib) / 1024.0; }

// A program on a pseudo-terminal of 80x25, read through libvterm.
class Pty {
 public:
  Pty(const std::vector<std::string>& argv, const std::string& cwd, const std::string& term) {
    vt_ = vterm_new(kRows, kCols);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &Pty::reply, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    std::vector<std::string> args = argv, env = environment(term);
    auto a = c_strings(args), e = c_strings(env);
    winsize ws{};
    ws.ws_row = kRows;
    ws.ws_col = kCols;
    start_ = Clock::now();
    pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
      ::execve(a[0], a.data(), e.data());
      ::_exit(127);
    }
  }
  ~Pty() {
    finish();
    if (master_ >= 0) ::close(master_);
    vterm_free(vt_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // Reads until `done` holds after a read; false at the deadline or when the
  // program has closed the terminal first.
  bool until(const std::function<bool()>& done) {
    const auto end = Clock::now() + kDeadline;
    while (!done()) {
      const auto left = std::chrono::duration_cast<ms>(end - Clock::now()).count();
      if (left <= 0 || !read_once(static_cast<int>(left))) return false;
    }
    return true;
  }
  // Reads what arrives until nothing has come for `quiet`.
  void drain(ms quiet) {
    while (read_once(static_cast<int>(quiet.count()))) {
    }
  }
  void send(const std::string& bytes) {
    if (::write(master_, bytes.data(), bytes.size()) < 0) return;
  }
  std::string row(int r) const {
    std::string out;
    for (int c = 0; c < kCols; ++c) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{r - 1, c}, &cell);
      append_utf8(out, cell.chars[0] == 0 ? U' ' : cell.chars[0]);
    }
    return out;
  }
  bool row_has(int r, const std::string& text) const { return row(r).find(text) != std::string::npos; }
  std::string screen() const {
    std::string s;
    for (int r = 1; r <= kRows; ++r) s += row(r) + "\n";
    return s;
  }
  std::size_t take_bytes() { return std::exchange(bytes_, 0); }
  double elapsed_ms() const { return std::chrono::duration<double, std::milli>(Clock::now() - start_).count(); }
  // Ends the program (if it still runs) and returns its peak memory.
  long finish() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      int st = 0;
      rusage ru{};
      ::wait4(pid_, &st, 0, &ru);
      pid_ = -1;
      max_rss_ = ru.ru_maxrss;
      cpu_ms_ = cpu_ms(ru);
    }
    return max_rss_;
  }
  double cpu_used_ms() const { return cpu_ms_; }

 private:
  bool read_once(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[16384];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    bytes_ += static_cast<std::size_t>(n);
    vterm_input_write(vt_, buf, static_cast<std::size_t>(n));
    return true;
  }
  static void reply(const char* s, std::size_t len, void* user) {
    if (::write(static_cast<Pty*>(user)->master_, s, len) < 0) return;
  }
  static void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  pid_t pid_ = -1;
  long max_rss_ = 0;
  double cpu_ms_ = 0;
  std::size_t bytes_ = 0;
  Clock::time_point start_;
};

// The first full screen: the time until `row` shows `text`.
Outcome first_screen(const Options& o, const std::vector<std::string>& argv, const std::string& cwd, int row,
                     const std::string& text) {
  Pty p(argv, cwd, o.term);
  Outcome out;
  out.ok = p.until([&] { return p.row_has(row, text); });
  out.millis = p.elapsed_ms();
  out.max_rss_kib = p.finish();
  out.cpu_millis = p.cpu_used_ms();
  if (!out.ok) std::fprintf(stderr, "%s: no \"%s\" on row %d:\n%s", argv[0].c_str(), text.c_str(), row,
                            p.screen().c_str());
  return out;
}

// A run to its end, output to /dev/null.
Outcome to_the_end(const std::vector<std::string>& argv, const std::string& cwd) {
  std::vector<std::string> args = argv, env = environment("dumb");
  auto a = c_strings(args), e = c_strings(env);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  Outcome out;
  const auto start = Clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, a[0], &fa, nullptr, a.data(), e.data()) == 0) {
    int st = 0;
    rusage ru{};
    ::wait4(pid, &st, 0, &ru);
    out.millis = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    out.max_rss_kib = ru.ru_maxrss;
    out.cpu_millis = cpu_ms(ru);
    out.ok = WIFEXITED(st) && WEXITSTATUS(st) <= 1;  // zem --ask: 1 is "no match"
  }
  posix_spawn_file_actions_destroy(&fa);
  return out;
}

struct Case {
  std::string name;
  std::function<Outcome()> run;
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string which(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    const std::string p = dirs.substr(at, end - at) + "/" + name;
    if (::access(p.c_str(), X_OK) == 0) return p;
    at = end + 1;
  }
  return {};
}

// A screen is drawn from the top down: zem's query screen is complete when
// the bottom right corner of its frame shows, the pager's page when its
// prompt (the file's name) does.
constexpr const char* kLastCorner = "\u2518";
constexpr const char* kPageName = "zem-peer-page";

// A page of text for the pager: numbered lines, longer than one screen.
std::string pager_text() {
  const std::string path = "/tmp/zem-peer-page-" + std::to_string(::getpid()) + ".txt";
  std::ofstream out(path);
  for (int i = 1; i <= 400; ++i)
    out << "Line " << i << " of a page of help text, long enough to fill most of the row.\n";
  return path;
}

// The question that opens the demo's longest topic (21 lines: one line of scrolling).
constexpr const char* kLongTopic = "zem.cfg";

struct Bytes {
  std::size_t first = 0, typed = 0, scroll = 0, page = 0;
  long max_rss_kib = 0;
};

// zem on the demo: the first screen, one typed character, a question that
// opens a long topic, a line of scrolling down and up, a new topic page.
Bytes zem_bytes(const Options& o, const std::string& bin) {
  Bytes b;
  Pty p({bin}, o.demo, o.term);
  p.until([&] { return p.row_has(kRows, kLastCorner); });
  p.drain(ms(100));
  b.first = p.take_bytes();
  p.send("z");
  p.until([&] { return p.row_has(24, "z_"); });
  p.drain(ms(100));
  b.typed = p.take_bytes();
  p.send(std::string(kLongTopic).substr(1) + "\r");
  p.until([&] { return p.row_has(21, "\u2193"); });  // the down mark: a topic longer than its page
  p.drain(ms(100));
  p.take_bytes();
  std::size_t scroll = 0;
  for (int i = 0; i < 10; ++i) {
    p.send(i % 2 ? "\x1b[A" : "\x1b[B");
    p.until([&] { return p.row_has(2, i % 2 ? "\u2551" : "\u2191") || p.row_has(2, "\u2500"); });
    p.drain(ms(100));
    scroll += p.take_bytes();
  }
  b.scroll = scroll / 10;
  // Esc back to the prompt, then F1: the help window over the whole screen.
  p.send("\x1b");
  p.until([&] { return p.row_has(24, "__"); });
  p.drain(ms(100));
  p.take_bytes();
  p.send("\x1bOP");
  p.drain(ms(300));
  b.page = p.take_bytes();
  if (std::getenv("PEER_RUN_SHOW")) std::fprintf(stderr, "%s", p.screen().c_str());
  b.max_rss_kib = p.finish();
  return b;
}

// The pager on the same text: its first page, a line down, a page down.
Bytes pager_bytes(const Options& o, const std::string& less, const std::string& text) {
  Bytes b;
  Pty p({less, text}, "", o.term);
  p.until([&] { return p.row_has(kRows, kPageName); });
  p.drain(ms(100));
  b.first = p.take_bytes();
  std::size_t scroll = 0;
  for (int i = 0; i < 10; ++i) {
    p.send(i % 2 ? "k" : "j");
    p.drain(ms(100));
    scroll += p.take_bytes();
  }
  b.scroll = scroll / 10;
  p.send(" ");
  p.drain(ms(100));
  b.page = p.take_bytes();
  if (std::getenv("PEER_RUN_SHOW")) std::fprintf(stderr, "%s", p.screen().c_str());
  b.max_rss_kib = p.finish();
  return b;
}

// The start-up cases, one run of each per round, in turned order.
int report_times(const Options& o, const std::string& less, const std::string& man, const std::string& text) {
  const std::string q31 = "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z 0 1 2 3 4";
  std::vector<Case> cases;
  const auto add_zem = [&](const std::string& who, const std::string& bin) {
    cases.push_back({who + " first screen, demo", [&o, bin] { return first_screen(o, {bin}, o.demo, kRows, kLastCorner); }});
    cases.push_back({who + " --ask, demo", [&o, bin] { return to_the_end({bin, "--ask", "copy a folder"}, o.demo); }});
    if (o.big.empty()) return;
    cases.push_back(
        {who + " first screen, largest base", [&o, bin] { return first_screen(o, {bin}, o.big, kRows, kLastCorner); }});
    cases.push_back({who + " --ask, largest base, 31 words", [&o, bin, q31] { return to_the_end({bin, "--ask", q31}, o.big); }});
  };
  add_zem("zem", o.zem);
  if (!o.before.empty()) add_zem("before", o.before);
  if (!less.empty())
    cases.push_back({"pager first page", [&] { return first_screen(o, {less, text}, "", kRows, kPageName); }});
  if (!man.empty()) cases.push_back({"man -f ls", [&] { return to_the_end({man, "-f", "ls"}, ""); }});

  std::map<std::string, std::vector<double>> times, cpu, rss;
  for (int r = 0; r < o.rounds; ++r) {
    for (std::size_t k = 0; k < cases.size(); ++k) {
      const Case& c = cases[(k + static_cast<std::size_t>(r)) % cases.size()];
      const Outcome out = c.run();
      if (!out.ok) {
        std::fprintf(stderr, "%s failed\n", c.name.c_str());
        return 1;
      }
      times[c.name].push_back(out.millis);
      cpu[c.name].push_back(out.cpu_millis);
      rss[c.name].push_back(static_cast<double>(out.max_rss_kib));
    }
  }

  std::printf("start-up: medians of %d interleaved rounds, %s, 80x25\n", o.rounds, o.term.c_str());
  std::printf("%-40s %10s %10s %10s\n", "", "ms", "cpu ms", "peak MiB");
  for (const Case& c : cases)
    std::printf("%-40s %10.2f %10.2f %10.1f\n", c.name.c_str(), median(times[c.name]), median(cpu[c.name]),
                median(rss[c.name]) / 1024);
  std::printf("ratios\n");
  const auto ratio = [&](const std::string& a, const std::string& b) {
    if (!times.count(a) || !times.count(b)) return;
    std::printf("  %-72s %6.2fx\n", (a + " / " + b).c_str(), median(times[a]) / median(times[b]));
  };
  for (const std::string who : {"zem", "before"}) {
    ratio(who + " first screen, demo", "pager first page");
    ratio(who + " --ask, demo", "man -f ls");
    ratio(who + " first screen, largest base", "pager first page");
  }
  if (!o.before.empty())
    for (const char* what : {" first screen, demo", " --ask, demo", " first screen, largest base",
                             " --ask, largest base, 31 words"})
      ratio(std::string("zem") + what, std::string("before") + what);
  return 0;
}

void report_bytes(const Options& o, const std::string& less, const std::string& text) {
  const Bytes z = zem_bytes(o, o.zem);
  Bytes b, pg;
  if (!o.before.empty()) b = zem_bytes(o, o.before);
  if (!less.empty()) pg = pager_bytes(o, less, text);
  std::printf("\nbytes per update, %s\n%-40s %10s %10s %10s\n", o.term.c_str(), "", "zem",
              o.before.empty() ? "" : "before", less.empty() ? "" : "pager");
  const auto line = [&](const char* what, std::size_t Bytes::*field, bool peer) {
    std::printf("%-40s %10zu %10s %10s\n", what, z.*field, o.before.empty() ? "" : std::to_string(b.*field).c_str(),
                peer && !less.empty() ? std::to_string(pg.*field).c_str() : "");
  };
  line("first screen", &Bytes::first, true);
  line("typed character at the prompt", &Bytes::typed, false);
  line("one-line scroll of a topic / line down", &Bytes::scroll, true);
  line("help window / page down", &Bytes::page, true);
  std::printf("%-40s %10.1f %10s %10.1f\n", "peak memory of that session (MiB)", mib(z.max_rss_kib),
              o.before.empty() ? "" : std::to_string(mib(b.max_rss_kib)).substr(0, 4).c_str(),
              mib(pg.max_rss_kib));
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--zem") o.zem = v;
    else if (k == "--before") o.before = v;
    else if (k == "--demo") o.demo = v;
    else if (k == "--big") o.big = v;
    else if (k == "--rounds") o.rounds = std::max(1, std::atoi(v.c_str()));
    else if (k == "--term") o.term = v;
    else if (k == "--only") o.only = v;
  }
  if (o.zem.empty() || o.demo.empty()) {
    std::fprintf(stderr,
                 "usage: peer_run --zem BIN --demo DIR [--big DIR] [--before BIN] [--rounds N] [--term T]\n"
                 "                [--only times|bytes]\n");
    return 2;
  }
  const std::string less = which("less"), man = which("man");
  const std::string text = pager_text();
  int status = 0;
  if (o.only != "bytes") status = report_times(o, less, man, text);
  if (status == 0 && o.only != "times") report_bytes(o, less, text);
  std::remove(text.c_str());
  return status;
}
