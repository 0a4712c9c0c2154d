// Help sources held in memory for the compiler's tests: file name to text.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/compiler.h"
#include "core/source.h"

namespace zemc::testing {

struct Sources {
  std::map<std::string, std::string> files;

  FileReader reader() const {
    return [this](const std::filesystem::path& p) -> std::optional<std::string> {
      const auto it = files.find(p.lexically_normal().string());
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
  }
  // Parses the first file (and what it includes).
  ParseResult parse(const std::string& first = "main.zh") const {
    const std::vector<std::string> paths = {first};
    return parse_sources(paths, reader());
  }
};

// Parses and compiles one source; the diagnostics of both steps together.
struct Built {
  ParseResult parsed;
  CompileResult compiled;
  std::vector<std::string> errors;    // formatted
  std::vector<std::string> warnings;  // formatted
};

inline Built build_sources(const Sources& s) {
  Built b;
  b.parsed = s.parse();
  for (const auto& d : b.parsed.errors) b.errors.push_back(format_diagnostic(d, "error", b.parsed.source.files));
  if (!b.errors.empty()) return b;
  b.compiled = compile(b.parsed.source);
  for (const auto& d : b.compiled.errors) b.errors.push_back(format_diagnostic(d, "error", b.parsed.source.files));
  for (const auto& d : b.compiled.warnings)
    b.warnings.push_back(format_diagnostic(d, "warning", b.parsed.source.files));
  return b;
}

inline Built build_text(const std::string& text) { return build_sources(Sources{{{"main.zh", text}}}); }

}  // namespace zemc::testing
