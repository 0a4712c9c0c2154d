// Direct writing into the text screen model: texts at a position, rectangles
// copied between the screen and a cell array, cell runs, screen image files.
// Positions are not validated: a column beyond 80 runs on into the next row
// and cells outside the screen's rows are not written (and read as 0).
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "platform/dos_files.h"
#include "platform/text_screen.h"

namespace zem {

// The program's shared work array: 2001 cells, indices 0..2000, as long as
// the screen has 25 rows (ScreenKit grows it with a taller screen).
using CellBuf = std::array<Cell, kCells + 1>;

// Writes the bytes of text from (row, col) on. Attribute 255 keeps the
// attributes on the screen; only the low 8 bits of attr count.
void vprint(TextScreen& screen, std::string_view text, int row, int col, int attr);
// Copies rows row1..row2, columns col1..col2 into cells[first..].
void vsave(const TextScreen& screen, int row1, int col1, int row2, int col2,
           std::span<Cell> cells, std::size_t first);
// Writes cells[first..] onto the rectangle, in the same order.
void vrestore(TextScreen& screen, int row1, int col1, int row2, int col2,
              std::span<const Cell> cells, std::size_t first);
// Stores value into count cells from first on.
void cellfill(std::span<Cell> cells, std::size_t first, Cell value, int count);

// Screen image file: a 7-byte header, then cells as character byte and
// attribute byte. Loads what follows the header into cells[first..], never
// more than fits; a name that is empty or longer than 64 bytes, or a file
// that cannot be read, leaves the cells as they are. Returns why nothing
// was loaded, or nothing.
inline constexpr std::size_t kScreenImageHeader = 7;
std::string loadscr(const DosFiles& files, std::string_view name, std::span<Cell> cells, std::size_t first);

}  // namespace zem
