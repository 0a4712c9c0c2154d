// Finds the manual pages to import through the system's own man tools:
// `manpath` names the directories to list (every page of the chosen
// sections), `man -w` finds pages asked for by name. Pages are files;
// which of them are one page under several names is found later, when
// they are read.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zemc {

struct ManFile {
  std::filesystem::path path;
  std::string name;                // as the file names it: cp for cp.1.gz
  std::string section;             // 1, 8, 1ssl ...
  int rank = 0;                    // position of its section in the chosen list; earlier wins
  std::vector<std::string> asked;  // other names it was asked for by (gunzip for gzip.1.gz)
};

struct ManFindOptions {
  std::vector<std::string> sections{"1", "8"};
  bool sections_given = false;        // false: pages asked for by name are taken from any section
  std::vector<std::string> excludes;  // globs on page names
  std::vector<std::string> pages;     // empty: every page of the sections
};

struct ManFindResult {
  std::vector<ManFile> files;          // sorted by rank, then name
  std::vector<std::string> warnings;   // pages not found
  std::string error;                   // the man tools could not be used: nothing found
};

ManFindResult find_man_pages(const ManFindOptions& options);

// cp.1.gz -> {cp, 1}; false when the file name has no section.
bool split_page_file_name(const std::string& file_name, std::string& name, std::string& section);

// A compressed page's extension (.gz, .xz, ...), empty when there is none.
std::string compression_extension(const std::string& file_name);

}  // namespace zemc
