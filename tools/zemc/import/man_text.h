// A formatted manual page as topic lines, and what the import reads from
// them: the NAME line (names and one-line description) and the references
// of the SEE ALSO section, which become links.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zemc {

// The code page 437 box-drawing bar that stands for a literal bar: a plain
// bar would open a link.
inline constexpr char kTextBar = '\xB3';

struct PageLines {
  std::vector<std::string> lines;  // CP437, at most 78 columns, no trailing blanks
  std::size_t unknown = 0;         // characters with no code page 437 form or transliteration
};

// Formatted UTF-8 text to topic lines: transliterated to code page 437,
// tabs expanded, trailing blanks removed, bars made box-drawing bars, blank
// lines at both ends dropped and runs of blank lines made one, lines wider
// than 78 columns broken.
PageLines page_lines(std::string_view utf8);

// A line (links marked by bars) broken into lines of at most `width`
// columns: at spaces outside links where it can, continuing at the line's
// indentation.
std::vector<std::string> fit_line(const std::string& line, std::size_t width = 78);

// Keeps a topic within `max_lines`: the last kept line says how many
// lines were left out.
void cut_lines(std::vector<std::string>& lines, std::size_t max_lines);

// Which lines are items of a tagged list: an option, command or key and
// what it does. An item begins with an indented line that starts with an
// option ("-i, --inodes", "--sync invoke sync ...") or that the next line
// hangs below, indented deeper ("s/regexp/replacement/"), and holds the
// first paragraph indented beneath it. Items say what a program does in
// its own words, one task at a time.
std::vector<bool> item_lines(const std::vector<std::string>& lines);

struct NameLine {
  std::vector<std::string> names;  // as listed before the dash
  std::string description;         // after it, on one line
};
NameLine read_name_line(const std::vector<std::string>& lines);

struct Reference {
  std::size_t line = 0;    // index into the lines
  std::size_t column = 0;  // from 0
  std::string text;        // ls(1)
  std::string name;        // ls
  std::string section;     // 1
};
std::vector<Reference> see_also_references(const std::vector<std::string>& lines);

// Marks the references for which `link` says yes as links, keeping the
// lines within 78 columns.
void link_references(std::vector<std::string>& lines, const std::vector<Reference>& refs,
                     const std::function<bool(const Reference&)>& link);

}  // namespace zemc
