// A screen image file of any bytes loaded at any place of the work array.
#include "rig.h"
#include "screen/video.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zem;
  if (size < 2) return 0;
  const std::size_t first = (std::size_t{data[0]} << 8 | data[1]) % 2002;
  fuzz::scratch().write("PICTURE.SCR", fuzz::as_text(data + 2, size - 2));
  const DosFiles files(fuzz::scratch().path());
  CellBuf cells{};
  loadscr(files, "picture.scr", cells, first);
  return 0;
}
