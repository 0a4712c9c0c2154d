// Help source of any bytes through the compiler: the input's first piece
// is the main file, the others the files @include can name (A, B, ...).
// An input that starts with '!' is a screen image source instead.
#include "core/compiler.h"
#include "core/screen_image.h"
#include "scratch.h"
#include "core/source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zemc;
  const std::string_view input = zem::fuzz::as_text(data, size);
  if (!input.empty() && input[0] == '!') {
    compile_image(input.substr(1), 0);
    return 0;
  }
  const auto parts = zem::fuzz::pieces(input);
  const FileReader reader = [&](const std::filesystem::path& p) -> std::optional<std::string> {
    if (p == "main") return std::string(parts[0]);
    const std::string name = p.filename().string();
    if (name.size() == 1 && name[0] >= 'A' && static_cast<std::size_t>(name[0] - 'A' + 1) < parts.size())
      return std::string(parts[static_cast<std::size_t>(name[0] - 'A' + 1)]);
    return std::nullopt;
  };
  const std::string main_name = "main";
  const ParseResult parsed = parse_sources(std::span(&main_name, 1), reader);
  if (!parsed.errors.empty()) return 0;
  compile(parsed.source);
  return 0;
}
