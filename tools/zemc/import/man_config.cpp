// The imported base's configuration; see man_config.h. The demo's
// ZEM.CFG is built into zemc, so there is one set of messages and colours
// to keep up.
#include "man_config.h"

#include <fstream>

#include "core/output.h"
#include "text/text_utils.h"
#include "core/source.h"

namespace zemc {

namespace {

// Rewrites the built-in demo configuration line by line so that it opens an imported base, and
// installs the result. man_base_config makes the text for both writers; they differ in how they
// treat a file already there, one replacing it if it begins with the import mark, the other
// leaving it alone.
constexpr std::string_view kDemoConfig =
#include "demo_config.inc"
    ;

constexpr std::string_view kIndexHelpLine = "\" Ask  index  for the list of every manual page in this base. \"";

}  // namespace

std::string man_base_config(std::string_view demo, std::string_view db_name) {
  std::string out;
  bool first = true;
  std::size_t pos = 0;
  while (pos < demo.size()) {
    auto end = demo.find('\n', pos);
    if (end == std::string_view::npos) end = demo.size();
    std::string line(demo.substr(pos, end - pos));
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Used only for comparing, so keys match in any case while other lines keep theirs.
    const auto upper = zem::upcase(line);
    if (first && line.starts_with("'")) {
      // write_man_base_config looks for this mark at the start of the file to know that it may
      // replace it.
      line = std::string(kImportedConfigMark) + " for the help base " + std::string(db_name) + ".";
    } else if (upper.starts_with("DB=")) {
      line = "DB=" + std::string(db_name);
    } else if (upper.starts_with("TITLE=")) {
      line = "TITLE= manual pages ";
    } else if (line.starts_with("\"") && line.find("zem keys") != std::string::npos) {
      line = kIndexHelpLine;  // the demo's topics are not in this base
    }
    first = false;
    out += line + "\r\n";
  }
  return out;
}

std::string write_man_base_config(const std::filesystem::path& dir, std::string_view db_name, bool& kept_other) {
  kept_other = false;
  const auto path = dir / "ZEM.CFG";
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    // A file that cannot be read is kept as well. The empty return then looks like success, so the
    // caller must check kept_other.
    const auto old = read_file(path);
    if (!old || !old->starts_with(kImportedConfigMark)) {
      kept_other = true;
      return {};
    }
  }
  return install_file(man_base_config(kDemoConfig, db_name), path.string());
}

std::string write_user_config(const std::filesystem::path& file, std::string_view db_path) {
  std::error_code ec;
  // An error while looking also ends here, so a file whose presence is uncertain is not
  // overwritten.
  if (std::filesystem::exists(file, ec) || ec) return {};
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  return install_file(man_base_config(kDemoConfig, db_path), file.string());
}

}  // namespace zemc
