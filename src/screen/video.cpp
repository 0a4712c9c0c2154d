// Direct video primitives on the cell model; see video.h.
#include "screen/video.h"

#include <algorithm>

namespace zem {

namespace {

// Turns a row and column counted from 1 into one running cell index and moves characters and
// attributes between the screen and a caller's array. Screen accesses pass this index test, so
// what falls before the first or after the last cell is skipped while the counting goes on. The
// array side is bounded separately by the span's size.
bool on_screen(const TextScreen& screen, long index) {
  return index >= 0 && static_cast<std::size_t>(index) < screen.cells.size();
}

}  // namespace

void vprint(TextScreen& screen, std::string_view text, int row, int col, int attr) {
  const auto a = static_cast<std::uint8_t>(attr & 0xFF);
  long index = static_cast<long>(row - 1) * kCols + (col - 1);
  for (char c : text) {
    if (on_screen(screen, index)) {
      Cell& cell = screen.cells[static_cast<std::size_t>(index)];
      // With attribute 255 each cell keeps its own colour, so one text can run over several.
      cell = make_cell(static_cast<std::uint8_t>(c), a == 255 ? cell_attr(cell) : a);
    }
    ++index;
  }
}

void vsave(const TextScreen& screen, int row1, int col1, int row2, int col2,
           std::span<Cell> cells, std::size_t first) {
  std::size_t k = first;
  for (int r = row1; r <= row2; ++r) {
    long index = static_cast<long>(r - 1) * kCols + (col1 - 1);
    for (int c = col1; c <= col2; ++c, ++index, ++k) {
      if (k >= cells.size()) return;
      // Cells off the screen still take a slot, so a vrestore of the same rectangle finds each
      // cell at the same k.
      cells[k] = on_screen(screen, index) ? screen.cells[static_cast<std::size_t>(index)] : 0;
    }
  }
}

void vrestore(TextScreen& screen, int row1, int col1, int row2, int col2,
              std::span<const Cell> cells, std::size_t first) {
  std::size_t k = first;
  for (int r = row1; r <= row2; ++r) {
    long index = static_cast<long>(r - 1) * kCols + (col1 - 1);
    for (int c = col1; c <= col2; ++c, ++index, ++k) {
      if (k >= cells.size()) return;
      if (on_screen(screen, index)) screen.cells[static_cast<std::size_t>(index)] = cells[k];
    }
  }
}

void cellfill(std::span<Cell> cells, std::size_t first, Cell value, int count) {
  for (int i = 0; i < count && first + static_cast<std::size_t>(i) < cells.size(); ++i)
    cells[first + static_cast<std::size_t>(i)] = value;
}

std::string loadscr(const DosFiles& files, std::string_view name, std::span<Cell> cells, std::size_t first) {
  if (name.size() > 64) return std::string(name) + ": no screen image has a name that long";
  // An empty string is also what success returns. Leaving here keeps the unsigned cells.size() -
  // first below from wrapping round.
  if (first >= cells.size()) return {};
  // The image part is read up to 65535 bytes, and never beyond the cells
  // that the destination has room for.
  const std::size_t room = std::min<std::size_t>(65535, (cells.size() - first) * 2);
  const auto read = files.read_file(name, kScreenImageHeader + room);
  if (!read.bytes) return std::string(name) + ": " + read.why;
  const auto& bytes = read.bytes;
  if (bytes->size() <= kScreenImageHeader) return std::string(name) + ": holds no screen image";
  for (std::size_t i = kScreenImageHeader; i < bytes->size(); ++i) {
    const std::size_t k = i - kScreenImageHeader;
    Cell& cell = cells[first + k / 2];
    const auto b = (*bytes)[i];
    // Even bytes fill the low half and odd bytes the high half: 0x41 then 0x1F gives 0x1F41. After
    // an odd number of bytes the last cell keeps its old attribute.
    cell = (k % 2 == 0) ? static_cast<Cell>((cell & 0xFF00) | b) : static_cast<Cell>((cell & 0x00FF) | (b << 8));
  }
  return {};
}

}  // namespace zem
