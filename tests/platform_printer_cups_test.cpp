// The printer on the system print queue, against a private print scheduler
// that the tests start and stop themselves: the exact bytes a queue writes,
// and the queues that are not ready or refuse or fail a job.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "platform/real/cups_printer.h"
#include "platform/scripted.h"
#include "app/app.h"
#include "viewer/viewer.h"

namespace zem {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
// Waits on the scheduler and its jobs end as soon as what they wait for
// happens; the limit only matters on a machine that is far too slow.
constexpr std::chrono::seconds kDeadline(20);

// A queue definition that hands the document to the device unchanged; a
// raw queue would accept the job and write nothing.
constexpr const char* kPassThroughPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASS.PPD"
*Manufacturer: "Test"
*Product: "(Pass)"
*ModelName: "Pass-through"
*ShortNickName: "Pass-through"
*NickName: "Pass-through"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter: "text/plain 0 gziptoany"
*cupsFilter: "application/octet-stream 0 gziptoany"
*OpenUI *PageSize: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4: ""
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
)ppd";

void write_file(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool socket_answers(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

// Points the print library (and the commands the tests run) at `socket`,
// and hides the defaults a user's environment could name; puts all back at
// the end.
class PrintEnvironment {
 public:
  explicit PrintEnvironment(const fs::path& socket) {
    for (const char* name : {"CUPS_SERVER", "LPDEST", "PRINTER"}) {
      if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
      unsetenv(name);
    }
    setenv("CUPS_SERVER", socket.c_str(), 1);
    cupsSetServer(socket.c_str());
  }
  ~PrintEnvironment() {
    unsetenv("CUPS_SERVER");
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    cupsSetServer(nullptr);
  }
  PrintEnvironment(const PrintEnvironment&) = delete;
  PrintEnvironment& operator=(const PrintEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

// A print scheduler of the test's own: its configuration, spool, state and
// listening socket all live in a temporary directory. Stopped by its process
// id at the end, always.
class PrintQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "the print scheduler needs root; print queue tests skipped";
    if (access(kCupsd, X_OK) != 0) GTEST_SKIP() << kCupsd << " is not installed; print queue tests skipped";
    char tmpl[] = "/tmp/zem-cups-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // The filters run as an unprivileged user and must reach the spool.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    for (const char* sub : {"etc", "spool/tmp", "state", "cache", "log"}) fs::create_directories(dir_ / sub);
    const std::string d = dir_.string();
    write_file(dir_ / "cups-files.conf", "FileDevice Yes\nSystemGroup root\nServerRoot " + d + "/etc\nRequestRoot " +
                                             d + "/spool\nTempDir " + d + "/spool/tmp\nStateDir " + d +
                                             "/state\nCacheDir " + d + "/cache\nPrintcap " + d +
                                             "/printcap\nAccessLog " + d + "/log/access_log\nErrorLog " + d +
                                             "/log/error_log\nPageLog " + d + "/log/page_log\n");
    write_file(dir_ / "cupsd.conf", "LogLevel info\nListen " + socket().string() +
                                        "\nBrowsing No\nWebInterface No\n"
                                        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                        "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                        "</Policy>\n");
    write_file(dir_ / "pass.ppd", kPassThroughPpd);

    const std::string conf = (dir_ / "cupsd.conf").string(), files = (dir_ / "cups-files.conf").string();
    const char* argv[] = {kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    const std::string log = (dir_ / "log/cupsd.out").string();
    pid_ = fork();
    if (pid_ == 0) {
      // Should this test process die without its teardown, the scheduler
      // goes with it.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
      }
      execv(kCupsd, const_cast<char**>(argv));
      _exit(127);
    }
    if (pid_ < 0) {
      pid_ = 0;
      GTEST_SKIP() << "the print scheduler could not be started; print queue tests skipped";
    }
    const auto until = Clock::now() + kDeadline;
    while (!socket_answers(socket())) {
      if (Clock::now() > until || waitpid(pid_, nullptr, WNOHANG) == pid_) {
        GTEST_SKIP() << "the print scheduler did not come up; print queue tests skipped. Its log:\n"
                     << read_file(dir_ / "log/cupsd.out") << read_file(dir_ / "log/error_log");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    env_.emplace(socket());
  }

  void TearDown() override {
    env_.reset();
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      const auto until = Clock::now() + kDeadline;
      while (waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (Clock::now() > until) {
          kill(pid_, SIGKILL);
          waitpid(pid_, nullptr, 0);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  fs::path socket() const { return dir_ / "cups.sock"; }

  // Runs a queue administration command against this scheduler.
  void admin(const std::string& command) {
    const std::string line = "(" + command + ") >>" + (dir_ / "log/admin.out").string() + " 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0) << command << "\n" << read_file(dir_ / "log/admin.out");
  }
  // A pass-through queue writing to `device` (a path), made the default.
  void add_default_queue(const std::string& name, const fs::path& device) {
    admin("lpadmin -p " + name + " -E -v file://" + device.string() + " -P " + (dir_ / "pass.ppd").string());
    admin("lpadmin -d " + name);
  }

  fs::path dir_;
  pid_t pid_ = 0;
  std::optional<PrintEnvironment> env_;
};

// A topic as the viewer sends it: box drawing and accented letters in code
// page 437, a link, an empty line, CR LF line ends, the form feed.
constexpr std::string_view kTopicStream =
    "\xC9\xCD\xCD\xBB Caf\x82 \x9C" "5\r\n|PRINTER SETUP| \xB0\xB1\xB2\r\n\r\n\x0C\r\n";
constexpr std::string_view kTopicUtf8 =
    "\u2554\u2550\u2550\u2557 Caf\u00E9 \u00A3" "5\r\n|PRINTER SETUP| \u2591\u2592\u2593\r\n\r\n\f\r\n";

TEST_F(PrintQueue, PrintsTheShownTopicByteForByte) {
  const fs::path out = dir_ / "printed.txt";
  add_default_queue("zemq", out);
  // Followed until the queue has written it, however long that takes.
  CupsPrinter printer(kDeadline);
  EXPECT_TRUE(printer.ready());

  // The viewer on scripted keys (F3 prints, Esc leaves) with this printer.
  ScriptedPlatform machine;
  Platform platform{machine.display, machine.keyboard, machine.clock, machine.speaker,
                    printer,         machine.shell,    machine.files};
  App app{platform};
  std::string base;
  for (std::string line : {"\xC9\xCD\xCD\xBB Caf\x82 \x9C" "5   ", "|PRINTER SETUP| \xB0\xB1\xB2", "   "}) {
    line.resize(kLineRecLength, ' ');
    base += line;
  }
  app.db.files[kTopicBase] = std::make_unique<RecordFile>(std::vector<std::uint8_t>(base.begin(), base.end()),
                                                          kLineRecLength);
  machine.keyboard.key("F3");
  machine.keyboard.key("Esc");
  const auto start = Clock::now();
  opentopic(app, TopicRef{1, 3}, "KEY");
  const auto took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  EXPECT_EQ(read_file(out), kTopicUtf8);
  std::printf("a topic printed through the queue in %.1f ms\n", took);

  // A topic of no lines: just the form feed and its line end. (The file
  // device writes each job over the last.)
  ASSERT_TRUE(printer.print("\x0C\r\n").ok);
  EXPECT_EQ(read_file(out), "\f\r\n");
}

// Each case leaves the scheduler running and the default queue, if any, in
// a state where a job would not be printed.
TEST_F(PrintQueue, QueuesThatAreNotReady) {
  const struct {
    const char* what;
    const char* command;  // applied to the default queue "zemq"
  } cases[] = {
      {"a disabled queue", "cupsdisable zemq"},
      {"a queue that rejects jobs", "cupsreject zemq"},
      {"no default queue", "lpadmin -x zemq"},
  };
  CupsPrinter printer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    add_default_queue("zemq", dir_ / "printed.txt");
    ASSERT_TRUE(printer.ready());
    admin(c.command);
    const auto start = Clock::now();
    EXPECT_FALSE(printer.ready());
    std::printf("not ready (%s): %.2f ms\n", c.what,
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    admin("lpadmin -x zemq || true");
  }
}

TEST_F(PrintQueue, RefusedJobGivesTheQueuesReason) {
  add_default_queue("zemq", dir_ / "printed.txt");
  admin("cupsreject zemq");
  const PrintOutcome r = CupsPrinter().print(kTopicStream);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("not accepting"), std::string::npos) << r.reason;
  EXPECT_FALSE(fs::exists(dir_ / "printed.txt"));
}

// Jobs the queue takes and then does not print: reported with a reason and
// taken off the queue, so that they do not come out later unasked.
TEST_F(PrintQueue, JobsThatAreNotPrinted) {
  const struct {
    const char* what;
    const char* device;   // under the test's directory
    const char* command;  // applied to the queue before printing
    std::chrono::milliseconds job_wait;
  } cases[] = {
      // The queue accepts the job and fails it when it starts, whenever that is.
      {"a device that cannot be opened", "missing/printed.txt", nullptr, kDeadline},
      // The printer stops but the queue still takes jobs; they wait there
      // until the wait runs out.
      {"a stopped printer", "printed.txt", "cupsdisable zemq", std::chrono::milliseconds(300)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    add_default_queue("zemq", dir_ / c.device);
    if (c.command) admin(c.command);
    const PrintOutcome r = CupsPrinter(c.job_wait).print(kTopicStream);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.reason.empty());
    std::printf("not printed (%s): %s\n", c.what, r.reason.c_str());
    cups_job_t* jobs = nullptr;
    const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "zemq", 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(active, jobs);
    EXPECT_EQ(active, 0);
    EXPECT_FALSE(fs::exists(dir_ / c.device));
    admin("lpadmin -x zemq");
  }
}

TEST(NoScheduler, NotReadyAtOnceAndPrintingFails) {
  char tmpl[] = "/tmp/zem-nocups-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  {
    PrintEnvironment env(dir / "cups.sock");  // nothing listens there
    CupsPrinter printer;
    constexpr int kCalls = 200;
    double worst = 0, total = 0;
    for (int i = 0; i < kCalls; ++i) {
      const auto start = Clock::now();
      EXPECT_FALSE(printer.ready());
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      worst = std::max(worst, ms);
      total += ms;
    }
    std::printf("not ready with no scheduler: %.3f ms on average, %.3f ms at worst (%d calls)\n", total / kCalls,
                worst, kCalls);
    const PrintOutcome r = printer.print(kTopicStream);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.reason.empty());
    std::printf("printing with no scheduler: %s\n", r.reason.c_str());
  }
  fs::remove_all(dir);
}

// The print library is loaded on the first question to the printer; where
// it is missing the printer is simply not ready.
TEST(NoPrintLibrary, NotReadyAndPrintingFails) {
  CupsPrinter printer(kDeadline, "libzem-no-such-print-library.so.2");
  EXPECT_FALSE(printer.ready());
  const PrintOutcome r = printer.print(kTopicStream);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.reason.empty());
  EXPECT_FALSE(printer.ready());
}

}  // namespace
}  // namespace zem
