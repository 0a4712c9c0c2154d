// Terminal bytes of any kind decoded into keys, fed in the pieces the
// input gives. Every key must be one byte or byte 0 and a scan code, and
// once settled no bytes may stay waiting.
#include <cstdlib>

#include "platform/key_decoder.h"
#include "platform/scan_codes.h"
#include "scratch.h"

namespace {

void check_key(const std::string& key) {
  if (key.size() == 1) return;
  if (key.size() == 2 && key[0] == '\0') return;
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zem;
  if (size < 1) return 0;
  KeyDecoder decoder((data[0] & 1) != 0);
  if (data[0] & 2) decoder.add_sequence("\x1b[11~", ext_key(scan::kF1));
  if (data[0] & 4) decoder.add_sequence("\x1bOP", ext_key(scan::kF1));
  const bool settle_each = (data[0] & 8) != 0;
  for (std::string_view part : fuzz::pieces(fuzz::as_text(data + 1, size - 1))) {
    decoder.feed(part);
    for (std::string key; !(key = decoder.next(settle_each)).empty();) check_key(key);
  }
  for (std::string key; !(key = decoder.next(true)).empty();) check_key(key);
  if (decoder.partial()) std::abort();
  return 0;
}
