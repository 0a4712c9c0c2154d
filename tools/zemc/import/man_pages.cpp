// Reading and formatting the pages; see man_pages.h. Files are grouped by
// the file they really are (symbolic links), and a page that is only a
// .so line joins the page it names when that page is imported too.
#include "man_pages.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <map>

#include "core/run_parallel.h"
#include "man_render.h"
#include "man_source.h"
#include "steady_read.h"

namespace zemc {

namespace fs = std::filesystem;

namespace {

// Pages given to one formatter run at most.
constexpr std::size_t kMaxBatch = 24;
// Paths resolved by a worker at a time.
constexpr std::size_t kPathsPerChunk = 512;
// .so stubs that name stubs, followed this far.
constexpr int kMaxAliasChain = 8;

struct Unit {
  fs::path real;                  // the file itself, links resolved
  std::vector<std::size_t> files;  // indexes of the files that are this one
  std::optional<std::size_t> alias_of;  // a .so stub of another unit
  PageLines laid;                 // the formatted page as topic lines
  std::string error;              // why it could not be read or formatted
};

fs::path real_path(const fs::path& p) {
  std::error_code ec;
  auto r = fs::canonical(p, ec);
  return ec ? p : r;
}

// The manual's root: the directory that holds man1, man8, ...
fs::path man_root(const fs::path& file) { return file.parent_path().parent_path(); }

// A page's lines as the cache keeps them: the count of characters shown
// as '?', then each line ended by a newline (a topic line holds none).
std::string kept_lines(const PageLines& page) {
  std::string out = std::to_string(page.unknown) + "\n";
  for (const auto& l : page.lines) (out += l) += '\n';
  return out;
}

std::optional<PageLines> read_kept_lines(std::string_view kept) {
  PageLines page;
  const auto eol = kept.find('\n');
  if (eol == std::string_view::npos || kept.back() != '\n') return std::nullopt;
  const auto r = std::from_chars(kept.data(), kept.data() + eol, page.unknown);
  if (r.ec != std::errc() || r.ptr != kept.data() + eol) return std::nullopt;
  for (std::size_t at = eol + 1; at < kept.size();) {
    const auto end = kept.find('\n', at);
    page.lines.emplace_back(kept.substr(at, end - at));
    at = end + 1;
  }
  return page;
}

}  // namespace

CollectResult collect_pages(const std::vector<ManFile>& files, int jobs,
                            const std::function<void(std::size_t, std::size_t)>& progress, RenderCache* cache) {
  CollectResult result;
  std::atomic<std::size_t> rendered_count = 0;
  std::vector<Unit> units;
  std::map<fs::path, std::size_t> unit_of;
  {
    // Each path resolved costs a look-up per directory and link: a machine
    // has tens of thousands, resolved on the workers.
    std::vector<fs::path> reals(files.size());
    run_chunks(files.size(), kPathsPerChunk, jobs, [&](std::size_t i) { reals[i] = real_path(files[i].path); });
    for (std::size_t i = 0; i < files.size(); ++i) {
      const auto [it, fresh] = unit_of.emplace(reals[i], units.size());
      if (fresh) units.push_back(Unit{std::move(reals[i]), {}, {}, {}, {}});
      units[it->second].files.push_back(i);
    }
  }

  const auto threads = static_cast<std::size_t>(std::max(1, jobs));
  const std::size_t batch = std::clamp<std::size_t>(units.size() / (threads * 4), 1, kMaxBatch);
  const std::size_t batches = (units.size() + batch - 1) / batch;
  run_parallel(
      batches, jobs,
      [&](std::size_t b) {
        const auto first = b * batch;
        const auto last = std::min(units.size(), first + batch);
        std::vector<ManSource> sources(last - first);
        std::vector<std::size_t> to_render;
        std::vector<std::optional<FileStamp>> stamps(last - first);
        for (auto u = first; u < last; ++u) {
          auto& unit = units[u];
          auto& src = sources[u - first];
          auto& stamp = stamps[u - first];
          stamp = stamp_of(unit.real);
          if (cache && stamp)
            if (const auto kept = cache->find(*stamp))
              if (auto laid = read_kept_lines(*kept)) {
                unit.laid = std::move(*laid);
                continue;
              }
          // A page rewritten while it is read is read again: its text is
          // all old or all new, and kept under the stamp it was read at.
          std::vector<FileStamp> read_at;
          const bool steady = read_steady(
              [&](std::vector<FileStamp>& stamped) {
                if (const auto s = stamp_of(unit.real)) stamped.push_back(*s);
                src = read_man_source(unit.real, man_root(unit.real));
              },
              read_at);
          stamp = read_at.empty() ? std::nullopt : std::optional<FileStamp>(read_at.front());
          if (!steady) {
            unit.error = "it kept changing while it was read";
            continue;
          }
          for (int hop = 0; src.alias_of && hop < kMaxAliasChain; ++hop) {
            const auto target = real_path(*src.alias_of);
            if (const auto t = unit_of.find(target); t != unit_of.end() && t->second != u) {
              unit.alias_of = t->second;
              break;
            }
            src = read_man_source(target, man_root(target));
          }
          if (unit.alias_of) continue;
          if (!src.error.empty() || src.alias_of)
            unit.error = src.error.empty() ? "its .so links lead round in a circle" : src.error;
          else
            to_render.push_back(u);
        }
        std::vector<const ManSource*> batch_sources;
        for (auto u : to_render) batch_sources.push_back(&sources[u - first]);
        auto rendered = render_batch(batch_sources);
        for (std::size_t k = 0; k < to_render.size(); ++k) {
          auto& unit = units[to_render[k]];
          if (!rendered[k].error.empty()) {
            unit.error = std::move(rendered[k].error);
            continue;
          }
          unit.laid = page_lines(rendered[k].text);
          const auto& stamp = stamps[to_render[k] - first];
          if (cache && stamp) cache->put(*stamp, kept_lines(unit.laid));
        }
        rendered_count += to_render.size();
      },
      [&](std::size_t done) {
        if (progress) progress(std::min(units.size(), done * batch), units.size());
      });

  // Stubs join the page they name, through chains of stubs.
  std::vector<std::vector<std::size_t>> extra_files(units.size());
  for (std::size_t u = 0; u < units.size(); ++u) {
    if (!units[u].alias_of) continue;
    std::size_t target = u;
    for (int hop = 0; units[target].alias_of && hop <= kMaxAliasChain; ++hop) target = *units[target].alias_of;
    if (units[target].alias_of) {
      units[u].alias_of.reset();
      units[u].error = "its .so links lead round in a circle";
      continue;
    }
    extra_files[target].insert(extra_files[target].end(), units[u].files.begin(), units[u].files.end());
  }

  for (std::size_t u = 0; u < units.size(); ++u) {
    auto& unit = units[u];
    if (unit.alias_of) continue;
    // The page's own name is that of the file that is not a link, found by
    // its name: the directories it was found through may be links themselves.
    auto own = unit.files.front();
    for (auto f : unit.files)
      if (files[f].path.filename() == unit.real.filename()) own = f;
    const auto& file = files[own];
    const std::string label = file.name + "(" + file.section + ")";
    if (!unit.error.empty()) {
      result.warnings.push_back(label + " skipped: " + unit.error);
      continue;
    }
    auto& text = unit.laid;
    if (text.lines.empty()) {
      result.warnings.push_back(label + " skipped: it renders empty");
      continue;
    }
    ManPage page;
    page.name = file.name;
    page.section = file.section;
    page.rank = file.rank;
    page.file = file.path;
    page.real = unit.real;
    auto add_name = [&](const std::string& n) {
      if (std::find(page.names.begin(), page.names.end(), n) == page.names.end()) page.names.push_back(n);
    };
    add_name(file.name);
    std::vector<std::size_t> all = unit.files;
    all.insert(all.end(), extra_files[u].begin(), extra_files[u].end());
    for (auto f : all) {
      add_name(files[f].name);
      for (const auto& a : files[f].asked) add_name(a);
      page.rank = std::min(page.rank, files[f].rank);
    }
    const auto name_line = read_name_line(text.lines);
    page.description = name_line.description;
    page.refs = see_also_references(text.lines);
    page.lines = std::move(text.lines);
    page.unknown = text.unknown;
    result.pages.push_back(std::move(page));
  }
  std::stable_sort(result.pages.begin(), result.pages.end(), [](const ManPage& a, const ManPage& b) {
    return std::tie(a.rank, a.name, a.section) < std::tie(b.rank, b.name, b.section);
  });
  result.formatted = rendered_count;
  return result;
}

}  // namespace zemc
