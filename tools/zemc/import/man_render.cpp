// Batches through groff; see man_render.h. Hyphenation and justification
// are switched off the way man does it: the requests that would switch
// them on again are redefined as empty macros before the first page.
#include "man_render.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <random>

#include "child_process.h"

namespace zemc {

namespace {

// The prologue also notes the sentence space the run begins with, and
// between_pages() restores it before each page, and undoes the translations
// pages make (".tr %."): what a page sets for itself must not carry into
// the pages after it in the batch, or a page would read differently by the
// pages it happened to be formatted with.
constexpr std::string_view kPrologue =
    ".nh\n.de hy\n..\n.na\n.de ad\n..\n.nr ZEMss \\n[.ss]\n.nr ZEMsss \\n[.sss]\n";
std::string between_pages() {
  std::string text = ".ss \\n[ZEMss] \\n[ZEMsss]\n.tr ";
  // Every printable ASCII character as itself (the backslash, an escape,
  // cannot be translated), and the special characters pages translate.
  for (char c = '!'; c <= '~'; ++c)
    if (c != '\\') (text += c) += c;
  for (const char* special : {"*W", "bv", "ts", "ha", "ti", "ga"}) text += std::string("\\(") + special + "\\(" + special;
  return text + "\n";
}

// Time allowed to one formatter run: a base, and more for each page. The
// formatter tells on standard error when it starts each page, and a page
// it has not left after kPageTime is stuck (an endless macro): that page
// alone is given up, not its batch.
constexpr auto kRunTime = std::chrono::seconds(60);
constexpr auto kPageTime = std::chrono::seconds(5);

std::string marker_text() {
  // Letters and digits only, unlike anything in a page.
  std::random_device rd;
  std::mt19937_64 gen(rd() ^ static_cast<std::uint64_t>(::getpid()));
  const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string m = "ZEMPAGE";
  for (int i = 0; i < 16; ++i) m += digits[gen() % 36];
  return m;
}

std::vector<std::string> groff_command(bool mdoc, std::string_view preprocessors) {
  std::vector<std::string> argv = {"groff", "-t"};
  for (char c : preprocessors) {
    if (c == 'e') argv.emplace_back("-e");
    if (c == 'p') argv.emplace_back("-p");
    if (c == 'g') argv.emplace_back("-G");
    if (c == 'r') argv.emplace_back("-R");
  }
  argv.insert(argv.end(), {mdoc ? "-mdoc" : "-man", "-Tutf8", "-P-cbou", "-rLL=78n", "-rLT=78n", "-rcR=1", "-rHY=0"});
  return argv;
}

// Trimmed line equal to the marker of page `index` (kEnd for the last).
constexpr std::size_t kEnd = static_cast<std::size_t>(-1);

std::string mark(const std::string& marker, std::size_t index) {
  return marker + (index == kEnd ? std::string("END") : "P" + std::to_string(index));
}

// The page the formatter had begun last, by the markers it told on
// standard error; nothing when it had begun none or had gone past the last.
std::optional<std::size_t> page_begun(const std::string& err, const std::string& marker, std::size_t pages) {
  std::optional<std::size_t> begun;
  std::size_t pos = 0;
  while ((pos = err.find(marker, pos)) != std::string::npos) {
    pos += marker.size();
    std::size_t end = pos;
    while (end < err.size() && err[end] != '\n') ++end;
    const std::string_view tail(err.data() + pos, end - pos);
    if (tail.starts_with("P")) {
      std::size_t k = 0;
      for (char c : tail.substr(1)) k = k * 10 + static_cast<std::size_t>(c - '0');
      if (k < pages) begun = k;
    } else {
      begun.reset();
    }
  }
  return begun;
}

// Runs the pages through one formatter; false when the markers are not all
// there in order, or the formatter failed. `stuck` is set to the page the
// formatter stayed on past its time.
bool format_together(std::span<const ManSource* const> pages, const std::string& marker, bool mdoc,
                     std::string_view preprocessors, std::vector<RenderedPage>& out, std::string& error,
                     std::optional<std::size_t>& stuck) {
  std::string input(kPrologue);
  const std::string between = between_pages();
  for (std::size_t i = 0; i <= pages.size(); ++i) {
    const auto m = mark(marker, i == pages.size() ? kEnd : i);
    input += ".br\n\\&" + m + "\n.br\n.tm " + m + "\n";
    if (i == pages.size()) break;
    input += between;
    input += pages[i]->roff;
    if (!input.empty() && input.back() != '\n') input += '\n';
  }
  ChildLimits limits;
  limits.timeout = kRunTime + kPageTime * static_cast<int>(pages.size());
  limits.keep_stderr = true;
  limits.step_timeout = kPageTime;
  limits.env = {"GROFF_NO_SGR=1", "LC_ALL=C.UTF-8"};
  const auto run = run_child(groff_command(mdoc, preprocessors), input, limits);
  stuck.reset();
  if (!run.ok()) {
    if (run.timed_out) stuck = page_begun(run.err, marker, pages.size());
    error = !run.started ? run.error
            : stuck ? "the formatter did not finish it in " + std::to_string(kPageTime.count()) +
                          " seconds (an endless macro?)"
            : run.timed_out ? "the formatter took too long"
            : run.output_cut ? "the formatter wrote without end"
                             : "the formatter failed (exit status " + std::to_string(run.status) + ")";
    return false;
  }
  out.assign(pages.size(), {});
  std::size_t expect = 0;  // the marker looked for next
  std::size_t pos = 0;
  std::size_t page_start = std::string::npos;
  const std::string& text = run.out;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    const std::size_t next = end + 1;
    const auto first = line.find_first_not_of(' ');
    if (first != std::string_view::npos && line.substr(first).starts_with(marker)) {
      const auto want = mark(marker, expect == pages.size() ? kEnd : expect);
      if (line.substr(first) != want) return false;
      if (expect > 0) out[expect - 1].text.assign(text, page_start, pos - page_start);
      if (expect == pages.size()) return true;
      ++expect;
      page_start = std::min(next, text.size());
    }
    pos = next;
  }
  return false;
}

}  // namespace

std::vector<RenderedPage> render_batch(std::span<const ManSource* const> pages) {
  std::vector<RenderedPage> out(pages.size());
  const auto marker = marker_text();
  // Pages that share their macros and preprocessors go through one run;
  // tables are read in every run, so t alone is no reason to part.
  std::map<std::pair<bool, std::string>, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    std::string extra = pages[i]->preprocessors;
    std::erase(extra, 't');
    std::sort(extra.begin(), extra.end());
    groups[{pages[i]->mdoc, extra}].push_back(i);
  }
  for (const auto& [key, members] : groups) {
    // A page the formatter stays on is given up and the rest run again.
    std::vector<std::size_t> left = members;
    while (left.size() > 1) {
      std::vector<const ManSource*> sources;
      for (auto i : left) sources.push_back(pages[i]);
      std::vector<RenderedPage> rendered;
      std::string error;
      std::optional<std::size_t> stuck;
      if (format_together(sources, marker, key.first, key.second, rendered, error, stuck)) {
        for (std::size_t k = 0; k < left.size(); ++k) out[left[k]] = std::move(rendered[k]);
        left.clear();
      } else if (stuck) {
        out[left[*stuck]].error = error;
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(*stuck));
      } else {
        break;
      }
    }
    // One page broke the run (or it is alone): each page on its own.
    for (auto i : left) {
      const ManSource* const single[] = {pages[i]};
      std::vector<RenderedPage> rendered;
      std::optional<std::size_t> stuck;
      if (format_together(single, marker, key.first, key.second, rendered, out[i].error, stuck))
        out[i] = std::move(rendered.front());
      else if (out[i].error.empty())
        out[i].error = "the formatter's output lost its place (a broken page?)";
    }
  }
  return out;
}

}  // namespace zemc
