// Which manual page files belong to the base system of a Debian system:
// the files its package database lists for the installed packages of
// priority required, important or standard. Everyday questions are mostly
// about those commands, while a machine often holds as many pages again of
// tools for special work.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace zemc {

inline constexpr const char* kDpkgDir = "/var/lib/dpkg";

// The manual page files (paths holding "/man/") of the base system's
// packages, as the package database in `dpkg_dir` lists them; empty when
// there is none (a system without dpkg).
std::set<std::string> base_system_pages(const std::filesystem::path& dpkg_dir = kDpkgDir);

}  // namespace zemc
