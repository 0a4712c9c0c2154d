// The base system's manual pages; see dpkg_base.h.
#include "dpkg_base.h"

#include <fstream>
#include <string_view>
#include <system_error>

namespace zemc {

namespace {

// Collects manual page paths in two steps: the status file yields the names of installed packages
// of the three base priorities, then the file lists of those packages are searched for paths under
// a man directory. Files that cannot be opened read as empty, so a system without the database
// gives an empty set and no error.
bool base_priority(std::string_view p) { return p == "required" || p == "important" || p == "standard"; }

// The installed packages of the base system, from the status file: one
// paragraph a package, "Field: value" lines.
std::set<std::string> base_packages(const std::filesystem::path& status) {
  std::set<std::string> out;
  std::ifstream in(status);
  std::string package, priority, state, line;
  const auto end_of_paragraph = [&] {
    // The space before "installed" matters: "install ok installed" passes, while "purge ok
    // not-installed" does not.
    if (!package.empty() && base_priority(priority) && state.ends_with(" installed")) out.insert(package);
    package.clear();
    priority.clear();
    state.clear();
  };
  const auto value = [&line](std::string_view field) { return line.substr(field.size()); };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty())
      end_of_paragraph();
    else if (line.starts_with("Package: "))
      package = value("Package: ");
    else if (line.starts_with("Priority: "))
      priority = value("Priority: ");
    else if (line.starts_with("Status: "))
      state = value("Status: ");
  }
  // The last paragraph may end without a blank line. If it had one, package is already empty and
  // nothing is added twice.
  end_of_paragraph();
  return out;
}

}  // namespace

std::set<std::string> base_system_pages(const std::filesystem::path& dpkg_dir) {
  std::set<std::string> files;
  const auto packages = base_packages(dpkg_dir / "status");
  if (packages.empty()) return files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dpkg_dir / "info", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.ends_with(".list")) continue;
    // PACKAGE.list, or PACKAGE:ARCH.list for a package of several architectures.
    const std::string package = name.substr(0, std::min(name.find(':'), name.size() - 5));
    // "libc6:amd64.list" was cut at the colon to libc6, and "bash.list" before its ending to bash,
    // to match the bare names from the status file.
    if (!packages.contains(package)) continue;
    std::ifstream in(it->path());
    for (std::string line; std::getline(in, line);)
      if (line.find("/man/") != std::string::npos) files.insert(line);
  }
  return files;
}

}  // namespace zemc
