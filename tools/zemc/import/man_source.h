// A manual page's source as the formatter gets it: decompressed, its .so
// inclusions read in (a page that is nothing but one .so line is another
// page under a second name), and its characters written as the
// formatter's own escapes (\[u00E9]) so that the formatter needs no
// encoding of its own. UTF-8 pages are taken as UTF-8, others as Latin-1.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zemc {

struct ManSource {
  std::string roff;                             // ASCII roff text
  bool mdoc = false;                            // written with the BSD macros (.Dd) rather than .TH
  std::string preprocessors;                    // from the '\" line: t for tables, e for equations, ...
  std::optional<std::filesystem::path> alias_of;  // the page is only `.so OTHER`: OTHER's file
  std::string error;                            // why it could not be read (then nothing else is set)
};

// root is the directory that holds man1, man8, ... (where .so names start).
ManSource read_man_source(const std::filesystem::path& file, const std::filesystem::path& root);

// The file's bytes, decompressed by its extension; nothing when that fails.
std::optional<std::string> read_decompressed(const std::filesystem::path& file, std::string& error);

// UTF-8 (or, when it is not valid UTF-8, Latin-1) text with every non-ASCII
// character written as \[uXXXX].
std::string escape_non_ascii(std::string_view text);

}  // namespace zemc
