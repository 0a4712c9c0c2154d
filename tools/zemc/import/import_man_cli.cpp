// zemc import-man's options; see import_man_cli.h.
#include "import_man_cli.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <string>

#include "import_man.h"

namespace zemc {

namespace {

constexpr int kFailed = 2;

int bad_usage(const std::string& why) {
  std::cerr << "zemc: " << why << "\nTry 'zemc --help' for more information.\n";
  return kFailed;
}

std::vector<std::string> split_sections(const std::string& list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= list.size()) {
    auto end = list.find_first_of(",:", start);
    if (end == std::string::npos) end = list.size();
    if (end > start) out.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// "pages done / total, pages per second, time left", rewritten in place at
// most five times a second.
class ProgressLine {
 public:
  ProgressLine() : on_(::isatty(2) == 1), start_(std::chrono::steady_clock::now()) {}
  ~ProgressLine() {
    if (shown_) std::fprintf(stderr, "\r%*s\r", static_cast<int>(width_), "");
  }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void operator()(std::size_t done, std::size_t total) {
    if (!on_) return;
    if (done >= total) {  // what follows (warnings, the summary) starts on a clean line
      if (shown_) std::fprintf(stderr, "\r%*s\r", static_cast<int>(width_), "");
      on_ = shown_ = false;
      return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    const long left = rate > 0 ? static_cast<long>(static_cast<double>(total - done) / rate + 0.5) : 0;
    char line[128];
    const int n = std::snprintf(line, sizeof line, "\rformatting: %zu/%zu pages, %.1f pages/s, %ld:%02ld left ", done,
                                total, rate, left / 60, left % 60);
    std::fputs(line, stderr);
    std::fflush(stderr);
    width_ = std::max(width_, static_cast<std::size_t>(n > 0 ? n : 0));
    shown_ = true;
  }

 private:
  bool on_;
  bool shown_ = false;
  std::size_t width_ = 0;
  std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace

int import_man_command(int argc, char** argv) {
  ImportOptions options;
  auto value = [&](int& i, const std::string& a, const std::string& name, std::string& out) -> bool {
    if (a == name) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    }
    out = a.substr(name.size() + 1);
    return true;
  };
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    auto is = [&](const std::string& name) { return a == name || a.starts_with(name + "="); };
    std::string v;
    if (a == "-o" || is("--output")) {
      if (!value(i, a, a == "-o" ? "-o" : "--output", v)) return bad_usage("option " + a + " needs a name");
      options.output = v;
    } else if (a.starts_with("-o") && a.size() > 2) {
      options.output = a.substr(2);
    } else if (is("--section")) {
      if (!value(i, a, "--section", v)) return bad_usage("option --section needs a list of sections");
      options.find.sections = split_sections(v);
      options.find.sections_given = true;
      if (options.find.sections.empty()) return bad_usage("--section needs a list of sections, such as 1,8");
    } else if (is("--exclude")) {
      if (!value(i, a, "--exclude", v)) return bad_usage("option --exclude needs a pattern");
      options.find.excludes.push_back(v);
    } else if (is("--jobs") || a == "-j") {
      if (!value(i, a, a == "-j" ? "-j" : "--jobs", v)) return bad_usage("option " + a + " needs a number");
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || n < 1 || n > 256) return bad_usage("--jobs takes a number from 1 to 256, not " + v);
      options.jobs = static_cast<int>(n);
    } else if (is("--synonyms")) {
      if (!value(i, a, "--synonyms", v)) return bad_usage("option --synonyms needs a file");
      options.synonym_files.push_back(v);
    } else if (a == "--verbose" || a == "-v") {
      options.verbose = true;
    } else if (a == "--") {
      for (++i; i < argc; ++i) options.find.pages.emplace_back(argv[i]);
    } else if (a.size() > 1 && a[0] == '-') {
      return bad_usage("unknown option " + a);
    } else {
      options.find.pages.push_back(a);
    }
  }
  if (options.output.empty()) return bad_usage("import-man needs -o NAME");
  ProgressLine progress;
  return import_man(options, std::cerr, [&](std::size_t done, std::size_t total) { progress(done, total); });
}

}  // namespace zemc
