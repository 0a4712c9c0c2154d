// The priors of imported pages; see man_prior.h.
#include "man_prior.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <string_view>
#include <system_error>

namespace zemc {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// The tool a sub-command page belongs to: git for git-commit, pam for
// pam_unix; empty for a name with no such part.
std::string tool_of(std::string_view name) {
  const auto cut = name.find_first_of("-_");
  if (cut == 0 || cut == std::string_view::npos) return {};
  return lower(name.substr(0, cut));
}

// A tool chain's own copy of a tool, named by the chain's version
// (bugpoint-14, gcc-ar-12, fpc-3.2.2) or target (x86_64-linux-gnu-nm).
bool tool_chain_name(std::string_view name) {
  const auto dash = name.rfind('-');
  if (dash != std::string_view::npos && dash + 1 < name.size() &&
      std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dash) + 1, name.end(),
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; }))
    return true;
  return contains(name, "-linux-gnu") || name.starts_with("llvm-") || name.starts_with("clang");
}

// The manual a page says it belongs to, between the names at both ends of
// its title line: "Perl Programmers Reference Guide", "LLVM".
std::string manual_of(const ManPage& page) {
  for (const auto& line : page.lines) {
    const auto first_end = line.find(' ', line.find_first_not_of(' '));
    const auto last_start = line.find_last_of(' ', line.find_last_not_of(' '));
    if (first_end == std::string::npos || last_start == std::string::npos || last_start <= first_end) continue;
    return lower(std::string_view(line).substr(first_end, last_start - first_end));
  }
  return {};
}

bool language_module(const ManPage& page) {
  const std::string manual = manual_of(page);
  const std::string section = lower(page.section);
  return contains(manual, "perl") || contains(manual, "python") || section.ends_with("pm") ||
         section.ends_with("perl") || section.ends_with("py") || section.ends_with("p");
}

bool tool_chain(const ManPage& page) {
  if (contains(manual_of(page), "llvm")) return true;
  return std::any_of(page.names.begin(), page.names.end(), [](const std::string& n) { return tool_chain_name(n); }) ||
         tool_chain_name(page.name);
}

bool listed(const ManPage& page, const std::set<std::string>& files) {
  if (files.empty() || page.file.empty()) return false;
  if (files.contains(page.file.string())) return true;
  if (!page.real.empty()) return files.contains(page.real.string());
  std::error_code ec;
  const auto real = std::filesystem::canonical(page.file, ec);
  return !ec && files.contains(real.string());
}

}  // namespace

std::vector<double> page_priors(const std::vector<ManPage>& pages, const std::set<std::string>& base_pages) {
  std::map<std::string, std::size_t> family_size;
  for (const auto& page : pages)
    if (const auto tool = tool_of(page.name); !tool.empty()) ++family_size[tool];
  std::vector<double> priors;
  priors.reserve(pages.size());
  for (const auto& page : pages) {
    const auto tool = tool_of(page.name);
    const bool subcommand = !tool.empty() && family_size[tool] >= kSubcommandFamily;
    double prior = 0;
    if (page.section.starts_with("8")) prior += kSystemSectionPrior;
    if (subcommand || language_module(page) || tool_chain(page)) prior += kFamilyPrior;
    if (listed(page, base_pages)) prior += kBaseSystemPrior;
    priors.push_back(prior);
  }
  return priors;
}

}  // namespace zemc
