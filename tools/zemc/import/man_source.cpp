// Reading a page's source; see man_source.h. gzip, the usual compression,
// is read in process (one child program less per page); the rarer ones go
// through their own decompressor.
#include "man_source.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "child_process.h"
#include "man_find.h"
#include "platform/cp437.h"

namespace zemc {

namespace fs = std::filesystem;

namespace {

// A page source larger than this (compressed or not) is no manual page.
constexpr std::size_t kMaxSourceBytes = std::size_t{64} << 20;
// .so inclusions nested deeper than this are a loop.
constexpr int kMaxSoDepth = 8;

std::optional<std::string> read_bytes(const fs::path& file, std::string& error) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) {
    error = "cannot read " + file.string() + ": " + ec.message();
    return std::nullopt;
  }
  if (size > kMaxSourceBytes) {
    error = file.string() + " is too large for a manual page";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  if (!in && !in.eof()) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  return std::move(all).str();
}

std::optional<std::string> gunzip(const std::string& bytes) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
  std::string out;
  char buf[65536];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(buf, sizeof buf - z.avail_out);
    if (out.size() > kMaxSourceBytes) break;
    // Concatenated gzip members read on as one stream.
    if (rc == Z_STREAM_END && z.avail_in > 0 && inflateReset(&z) == Z_OK) rc = Z_OK;
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

std::vector<std::string> decompressor(const std::string& ext) {
  if (ext == ".bz2") return {"bzip2", "-dc"};
  if (ext == ".xz" || ext == ".lzma") return {"xz", "-dc"};
  if (ext == ".zst") return {"zstd", "-dcq"};
  if (ext == ".lz") return {"lzip", "-dc"};
  return {"gzip", "-dc"};  // .Z
}

// The file a .so request names: from the manual's root as man-db and
// groff take it, else beside the including file; compressed or not.
std::optional<fs::path> so_target(std::string_view name, const fs::path& root, const fs::path& from_dir) {
  const fs::path wanted(name);
  std::vector<fs::path> bases;
  if (wanted.is_absolute()) {
    bases.push_back(wanted);
  } else {
    bases.push_back(root / wanted);
    bases.push_back(from_dir / wanted.filename());
  }
  for (const auto& base : bases) {
    for (std::string_view ext : {"", ".gz", ".bz2", ".xz", ".lzma", ".zst", ".Z", ".lz"}) {
      fs::path p = base;
      p += std::string(ext);
      std::error_code ec;
      if (fs::is_regular_file(p, ec)) return p;
    }
  }
  return std::nullopt;
}

// The argument of a .so line, or empty when the line is something else.
std::string_view so_argument(std::string_view line) {
  if (line.size() < 4 || (line[0] != '.' && line[0] != '\'')) return {};
  std::size_t i = 1;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (line.substr(i, 2) != "so" || i + 2 >= line.size() || (line[i + 2] != ' ' && line[i + 2] != '\t')) return {};
  i += 2;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  auto arg = line.substr(i);
  while (!arg.empty() && (arg.back() == ' ' || arg.back() == '\r' || arg.back() == '\t')) arg.remove_suffix(1);
  return arg;
}

bool is_comment_or_blank(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.remove_suffix(1);
  return line.empty() || line == "." || line.starts_with(".\\\"") || line.starts_with("'\\\"") ||
         line.starts_with("\\\"") || line.starts_with(".\\#");
}

// Reads the .so inclusions into the text, as soelim would.
std::string expand_so(const std::string& text, const fs::path& root, const fs::path& dir, int depth) {
  if (text.find("so") == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    const bool last = end == std::string::npos;
    if (last) end = text.size();
    const std::string_view line(text.data() + pos, end - pos);
    const auto arg = so_argument(line);
    std::optional<std::string> included;
    if (!arg.empty() && depth < kMaxSoDepth) {
      if (const auto target = so_target(arg, root, dir)) {
        std::string ignored;
        if (auto bytes = read_decompressed(*target, ignored))
          included = expand_so(*bytes, root, target->parent_path(), depth + 1);
      }
    }
    if (included) {
      out += *included;
      if (!out.empty() && out.back() != '\n') out += '\n';
    } else if (arg.empty()) {
      out.append(line);
      out += '\n';
    }  // a .so whose file is missing is left out: the formatter would stop there
    pos = last ? end : end + 1;
  }
  return out;
}

bool valid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    if (!zem::decode_utf8(text, pos)) return false;
  }
  return true;
}

// The letters of a first line such as '\" t or .\" te.
std::string preprocessor_letters(std::string_view text) {
  const auto end = text.find('\n');
  const auto first = text.substr(0, end);
  if (!first.starts_with("'\\\" ") && !first.starts_with(".\\\" ")) return {};
  std::string letters;
  for (char c : first.substr(4)) {
    if (c == ' ') continue;
    if (std::string_view("egprtv").find(c) == std::string_view::npos) return {};
    letters += c;
  }
  return letters;
}

// The BSD macros begin a page with .Dd; the classic ones with .TH.
bool uses_mdoc(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const auto line = text.substr(pos, end - pos);
    if (line.starts_with(".Dd")) return true;
    if (line.starts_with(".TH")) return false;
    pos = end + 1;
  }
  return false;
}

}  // namespace

std::optional<std::string> read_decompressed(const fs::path& file, std::string& error) {
  auto bytes = read_bytes(file, error);
  if (!bytes) return std::nullopt;
  const auto ext = compression_extension(file.filename().string());
  if (ext.empty()) return bytes;
  if (ext == ".gz") {
    auto out = gunzip(*bytes);
    if (!out) error = file.string() + ": not a readable gzip file";
    return out;
  }
  ChildLimits limits;
  limits.max_output = kMaxSourceBytes;
  const auto run = run_child(decompressor(ext), *bytes, limits);
  if (!run.ok()) {
    error = file.string() + ": " + (run.started ? "cannot be decompressed" : run.error);
    return std::nullopt;
  }
  return run.out;
}

std::string escape_non_ascii(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const bool utf8 = valid_utf8(text);
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++pos;
      continue;
    }
    char32_t cp = byte;
    if (utf8)
      cp = *zem::decode_utf8(text, pos);
    else
      ++pos;
    char esc[16];
    std::snprintf(esc, sizeof esc, "\\[u%04X]", static_cast<unsigned>(cp));
    out += esc;
  }
  return out;
}

ManSource read_man_source(const fs::path& file, const fs::path& root) {
  ManSource src;
  auto text = read_decompressed(file, src.error);
  if (!text) return src;

  // A page that holds nothing but one .so line is the named page.
  std::string_view rest(*text);
  std::string_view only_so;
  bool other = false;
  while (!rest.empty() && !other) {
    auto end = rest.find('\n');
    const auto line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (is_comment_or_blank(line)) continue;
    const auto arg = so_argument(line);
    if (!arg.empty() && only_so.empty())
      only_so = arg;
    else
      other = true;
  }
  if (!other && !only_so.empty()) {
    if (auto target = so_target(only_so, root, file.parent_path())) {
      src.alias_of = *target;
      return src;
    }
  }

  src.preprocessors = preprocessor_letters(*text);
  const auto expanded = expand_so(*text, root, file.parent_path(), 0);
  src.mdoc = uses_mdoc(expanded);
  src.roff = escape_non_ascii(expanded);
  return src;
}

}  // namespace zemc
