// See output.h.
#include "output.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "query/database.h"
#include "scratch_dir.h"

namespace zemc {

namespace fs = std::filesystem;

// Only the last path component is judged: "dir.d/help" passes, "help.v2" is refused with a message
// naming help.AX1, and "dir/" is refused because its last component is empty.
std::string check_output_name(const std::string& name) {
  const fs::path p(name);
  const std::string base = p.filename().string();
  if (base.empty() || base == "." || base == "..") return "the database name " + name + " names no file";
  // zem cuts a database name at its first period, so such a name could
  // never be opened.
  if (base.find('.') != std::string::npos)
    return "the database name " + base + " holds a period; zem would look for " + base.substr(0, base.find('.')) +
           ".AX1 and so on";
  return {};
}

namespace {

// A bare name has an empty parent, which ScratchDir would take as a request for the system's
// temporary directory. Returning "." keeps the scratch directory beside the target, where a rename
// need not cross file systems.
fs::path parent_of(const std::string& name) {
  auto dir = fs::path(name).parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

std::string move_into_place(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return ec ? "cannot write " + to.string() + ": " + ec.message() : std::string();
}

}  // namespace

// Returning before the first move leaves the old files as they were; the scratch directory is
// removed on every return.
std::string install_database(const zem::DatabaseContent& content, const std::string& name) {
  ScratchDir scratch(parent_of(name));
  if (!scratch.ok()) return scratch.error();
  const auto base = fs::path(name).filename().string();
  if (auto why = zem::write_database(scratch.path() / base, content); !why.empty()) return why;

  std::vector<std::string> extensions;
  for (int n = 1; n <= zem::kTopicBase; ++n) extensions.emplace_back(zem::kExtensions[static_cast<std::size_t>(n)]);
  if (content.defphrase) extensions.emplace_back(zem::kDefaultPhraseExt);
  for (const auto& ext : extensions)
    if (auto why = move_into_place(scratch.path() / (base + ext), name + ext); !why.empty()) return why;
  if (!content.defphrase) {
    std::error_code ec;
    // Removing a file that does not exist sets no error, so a first build without a default phrase
    // succeeds.
    fs::remove(name + std::string(zem::kDefaultPhraseExt), ec);
    if (ec) return "cannot remove the old " + name + std::string(zem::kDefaultPhraseExt) + ": " + ec.message();
  }
  return {};
}

std::string install_file(const std::string& bytes, const std::string& name) {
  ScratchDir scratch(parent_of(name));
  if (!scratch.ok()) return scratch.error();
  const auto tmp = scratch.path() / "image";
  {
    // The inner block closes the stream before the move, and the explicit flush brings out write
    // errors that buffering would hide.
    std::ofstream out(tmp, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return "cannot write " + tmp.string() + ": " + std::strerror(errno);
  }
  return move_into_place(tmp, name);
}

}  // namespace zemc
