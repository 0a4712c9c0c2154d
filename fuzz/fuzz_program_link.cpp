// A program link's command and the files around it: the first piece is
// the link's text, each further piece the name of a file made in the help
// base's directory (its first byte chooses executable or not, and whether
// it goes into a subdirectory). Whatever is found, it lies in the base's
// directory or on PATH, a .BAT runs through /bin/sh, and nothing the link
// names outside the base is run. DOS-style names resolved there never lead
// outside the directory unless the name climbs out itself.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/dos_files.h"
#include "platform/program_link.h"
#include "scratch.h"

namespace fs = std::filesystem;

namespace {

bool inside(const std::string& path, const fs::path& dir) {
  const std::string d = dir.string() + "/";
  return path.compare(0, d.size(), d) == 0;
}

bool ends_bat(const std::string& w) {
  if (w.size() < 4) return false;
  std::string e = w.substr(w.size() - 4);
  for (char& c : e)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return e == ".BAT";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zem;
  const auto parts = fuzz::pieces(fuzz::as_text(data, size));
  const fs::path base = fuzz::scratch().path() / "base";
  const fs::path bin = fuzz::scratch().path() / "bin";
  std::error_code ec;
  fs::remove_all(base, ec);
  fs::remove_all(bin, ec);
  fs::create_directories(base / "Sub", ec);
  fs::create_directories(bin, ec);
  for (std::size_t i = 1; i < parts.size() && i <= 8; ++i) {
    if (parts[i].size() < 2) continue;
    const std::uint8_t how = static_cast<std::uint8_t>(parts[i][0]);
    std::string name(parts[i].substr(1, 24));
    for (char& c : name)
      if (c == '/' || c == '\0') c = '_';
    if (name == "." || name == "..") continue;
    const fs::path dir = (how & 2) ? base / "Sub" : (how & 4) ? bin : base;
    fuzz::scratch().write((dir / name).lexically_relative(fuzz::scratch().path()).string(), "echo\n");
    ::chmod((dir / name).c_str(), (how & 1) ? 0755 : 0644);
  }
  const std::string command(parts[0].substr(0, 76));
  const ProgramCall call = program_call(command, base, "/nonexistent::relative:" + bin.string());
  if (call.argv.empty() == call.why.empty()) std::abort();
  if (!call.argv.empty()) {
    const auto words = command_words(command);
    if (words.empty() || leaves_base_dir(words.front())) std::abort();
    if (!inside(call.program, base) && !inside(call.program, bin)) std::abort();
    const bool script = ends_bat(words.front());
    if (script != (call.argv.front() == "/bin/sh")) std::abort();
    if (call.argv.size() != words.size() + (script ? 1 : 0)) std::abort();
  }
  for (const auto& word : command_words(command)) {
    const auto found = DosFiles(base).resolve(word);
    if (found && !leaves_base_dir(word) && !inside(found->string(), base)) std::abort();
  }
  return 0;
}
