// The screen image compiler; see screen_image.h.
#include "screen_image.h"

#include <array>

#include "utf8_line.h"

namespace zemc {

namespace {

// The header a screen dump of colour text memory (segment B800h, 4000
// bytes) carries; zem skips it.
constexpr std::array<unsigned char, kImageHeaderLength> kHeader = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0, 0x0F};

// A cell without a foreground digit gets this colour on background 0, so its attribute byte is
// 0x07.
constexpr int kDefaultForeground = 7;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Problems are gathered over the whole source, and bytes are made only when there are none.
// Sections may come in any order; one that is opened again starts at row 0 and overwrites what the
// earlier one put there, though a space in a colour row leaves the earlier colour.
ImageResult compile_image(std::string_view source, std::uint32_t file) {
  ImageResult out;
  std::array<std::string, kImageRows> text;
  std::array<std::array<int, kImageColumns>, kImageRows> fg{}, bg{};
  for (auto& row : fg) row.fill(kDefaultForeground);

  enum class Section { kNone, kText, kForeground, kBackground } section = Section::kNone;
  int row = 0;
  std::uint32_t line_no = 0;
  auto error = [&](std::uint32_t column, std::string m) { out.errors.push_back({{file, line_no, column}, std::move(m)}); };

  std::size_t pos = 0;
  // A byte order mark left in place would keep a first line of @text from being recognised.
  if (source.starts_with("\xEF\xBB\xBF")) pos = 3;
  while (pos < source.size()) {
    auto end = source.find('\n', pos);
    // A last line without a newline still counts; a newline at the very end adds no empty row.
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    // Tested before the other @ lines, so that a remark neither ends a section nor uses up a row.
    if (line.starts_with("@#")) continue;
    if (line.starts_with('@') && !line.starts_with("@@")) {
      if (line == "@text") section = Section::kText;
      else if (line == "@foreground") section = Section::kForeground;
      else if (line == "@background") section = Section::kBackground;
      else error(1, "unknown line " + std::string(line) + " (known: @text @foreground @background @#)");
      row = 0;
      continue;
    }
    if (section == Section::kNone) {
      if (!line.empty()) error(1, "rows before @text");
      continue;
    }
    // Blank lines after the last row are let through; each further line with something on it is an
    // error.
    if (row >= kImageRows) {
      if (!line.empty()) error(1, "a screen has " + std::to_string(kImageRows) + " rows");
      continue;
    }
    // The row is counted before its checks, so a bad row still takes its place and the rows after
    // it keep theirs.
    const int r = row++;
    if (section == Section::kText) {
      const bool escaped = line.starts_with("@@");
      std::string cp437;
      // The first @ of @@ is dropped: "@@home" becomes "@home", converted from column 2 so that
      // errors still point into the source line.
      if (auto bad = to_cp437(escaped ? line.substr(1) : line, escaped ? 2 : 1, cp437)) {
        error(bad->column, bad->reason);
        continue;
      }
      // Measured after conversion, when one byte is one cell; in UTF-8 a character may take
      // several.
      if (cp437.size() > static_cast<std::size_t>(kImageColumns)) {
        error(kImageColumns + 1, "row is " + std::to_string(cp437.size()) + " columns wide; a screen has " +
                                     std::to_string(kImageColumns));
        continue;
      }
      text[static_cast<std::size_t>(r)] = std::move(cp437);
      continue;
    }
    if (line.size() > static_cast<std::size_t>(kImageColumns)) {
      error(kImageColumns + 1, "row is wider than " + std::to_string(kImageColumns) + " columns");
      continue;
    }
    for (std::size_t c = 0; c < line.size(); ++c) {
      if (line[c] == ' ') continue;  // the default colour
      const int d = hex_digit(line[c]);
      if (d < 0) {
        error(static_cast<std::uint32_t>(c) + 1, "a colour is a hexadecimal digit 0-9, A-F, or a space");
        // One error for a row is enough.
        break;
      }
      auto& cell = (section == Section::kForeground ? fg : bg)[static_cast<std::size_t>(r)][c];
      cell = d;
    }
  }
  if (!out.errors.empty()) return out;

  out.bytes.assign(kHeader.begin(), kHeader.end());
  for (std::size_t r = 0; r < kImageRows; ++r) {
    auto row_text = text[r];
    // Short rows, and rows the source never gave, are filled with blanks to the full width.
    row_text.resize(kImageColumns, ' ');
    for (std::size_t c = 0; c < kImageColumns; ++c) {
      // Backgrounds 8-F are 0-7 blinking: the attribute's top bit.
      const int b = bg[r][c];
      // Background 9 with foreground 4 gives 0x10 | 0x80 | 4 = 0x94. Digits are at most 15, so the
      // foreground stays in the low four bits.
      const int attr = ((b & 7) << 4) | (b & 8 ? 0x80 : 0) | fg[r][c];
      out.bytes += row_text[c];
      out.bytes += static_cast<char>(attr);
    }
  }
  return out;
}

}  // namespace zemc
