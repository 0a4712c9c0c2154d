// The record of the last refresh; see import_state.h.
#include "import_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "core/run_parallel.h"
#include "core/source.h"
#include "platform/file_io.h"

namespace zemc {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "zem import record 1\n";

// Page files looked at by a worker at a time.
constexpr std::size_t kStatsPerChunk = 512;

// A file as stat sees it through links: size, time, inode, then the path.
// The inode tells a file put in place of another with the same size and
// time (a link pointed elsewhere, a package's file replaced).
std::string stat_line(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return "- " + p.string();
  return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ino) + " " + p.string();
}

// A file as it was read: its stamp then its path.
std::string read_line(const FileStamp& s) {
  return std::to_string(s.size) + " " + std::to_string(s.mtime_ns) + " " + s.path.string();
}

// The path at the end of a read_line, or empty when the line is no such line.
std::string_view path_of(std::string_view line) {
  std::size_t at = 0;
  for (int field = 0; field < 2; ++field) {
    at = line.find(' ', at);
    if (at == std::string_view::npos) return {};
    ++at;
  }
  return line.substr(at);
}

}  // namespace

std::string program_stamp() { return "zemc " ZEM_VERSION " " + stat_line("/proc/self/exe"); }

std::string describe_inputs(const std::vector<ManFile>& pages, const std::vector<InfoManualFile>& manuals,
                            const std::string& options) {
  std::string out = program_stamp() + "\noptions " + options + "\n";
  // A machine has tens of thousands of pages: their files are looked at
  // on the workers.
  std::vector<std::string> stats(pages.size());
  run_chunks(pages.size(), kStatsPerChunk, core_count(), [&](std::size_t i) { stats[i] = stat_line(pages[i].path); });
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const auto& p = pages[i];
    out += "page " + p.name + " " + p.section + " " + std::to_string(p.rank);
    for (const auto& a : p.asked) out += "," + a;
    ((out += " ") += stats[i]) += "\n";
  }
  for (const auto& m : manuals) out += "info " + m.name + " " + stat_line(m.path) + "\n";
  return out;
}

std::vector<fs::path> ImportRecord::base_files() const {
  std::vector<fs::path> out;
  const auto dir = base_.parent_path().empty() ? fs::path(".") : base_.parent_path();
  const auto prefix = base_.filename().string() + ".";
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), last; !ec && it != last; it.increment(ec))
    if (it->path().filename().string().starts_with(prefix)) out.push_back(it->path());
  std::sort(out.begin(), out.end());
  return out;
}

bool ImportRecord::unchanged(const std::string& inputs) const {
  const auto text = read_file(file_);
  if (!text || !text->starts_with(kHeader)) return false;
  std::string_view rest = std::string_view(*text).substr(kHeader.size());
  if (!rest.starts_with(inputs) || !rest.substr(inputs.size()).starts_with("--\n")) return false;
  rest.remove_prefix(inputs.size() + 3);
  // Then the files read and the base's files, each as it was.
  std::string base;
  for (const auto& f : base_files()) base += "base " + stat_line(f) + "\n";
  std::string seen_base;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    if (end == std::string_view::npos) return false;
    const auto line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    if (line.starts_with("base ")) {
      seen_base.append(line) += '\n';
      continue;
    }
    if (!line.starts_with("read ")) return false;
    const auto path = path_of(line.substr(5));
    const auto now = stamp_of(fs::path(path));
    if (path.empty() || !now || read_line(*now) != line.substr(5)) return false;
  }
  return !base.empty() && seen_base == base;
}

void ImportRecord::forget() const {
  std::error_code ec;
  fs::remove(file_, ec);
}

void ImportRecord::keep(const std::string& inputs, const std::vector<FileStamp>& read) const {
  std::string text(kHeader);
  text += inputs;
  text += "--\n";
  for (const auto& s : read) text += "read " + read_line(s) + "\n";
  for (const auto& f : base_files()) text += "base " + stat_line(f) + "\n";
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  // Without it the next run imports again: nothing lost but time.
  zem::replace_file(file_, text);
}

}  // namespace zemc
