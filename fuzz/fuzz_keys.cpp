// Terminal bytes of any kind decoded into keys and mouse reports, fed in
// the pieces the input gives. Every key must be one the PC reports (one
// byte, or byte 0 and a scan code) and read back from its spelling, a mouse
// report carries no key, and once settled no bytes may stay waiting.
#include <cstdlib>

#include "platform/key_decoder.h"
#include "scratch.h"

namespace {

void check(const zem::Input& in) {
  if (in.mouse) {
    if (!in.key.empty()) std::abort();
    return;
  }
  const std::string dos = zem::dos_text(in.key);
  if (zem::pc_key(in.key) != in.key || dos.empty() || (dos.size() == 2 && dos[0] != '\0') || dos.size() > 2) std::abort();
  if (zem::parse_key(zem::print_key(in.key)) != in.key) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zem;
  if (size < 1) return 0;
  KeyDecoder decoder((data[0] & 1) != 0);
  if (data[0] & 2) decoder.add_sequence("\x1b[11~", parse_key("F1"));
  if (data[0] & 4) decoder.add_sequence("\x1bOP", parse_key("F1"));
  const bool settle_each = (data[0] & 8) != 0;
  for (std::string_view part : fuzz::pieces(fuzz::as_text(data + 1, size - 1))) {
    decoder.feed(part);
    for (Input in; !(in = decoder.next_input(settle_each)).empty();) check(in);
  }
  for (Input in; !(in = decoder.next_input(true)).empty();) check(in);
  if (decoder.partial()) std::abort();
  return 0;
}
