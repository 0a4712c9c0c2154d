// The node of a program, its index entries and its text; see info_programs.h.
#include "info_programs.h"

#include <map>
#include <set>

#include "text/text_utils.h"

namespace zemc {

namespace {

constexpr std::string_view kTop = "Top";

bool has_node(const InfoManual& manual, std::string_view node) {
  for (const auto& n : manual.nodes)
    if (n.name == node) return true;
  return false;
}

// `node` and the nodes below it: down from it through the nodes whose Up
// names the one above (each taken once, whatever circles the pointers
// make), but not into a node the manual's dir entries give another
// program: that one documents the other.
std::set<std::string_view> nodes_under(const InfoManual& manual, const std::string& node) {
  std::set<std::string_view> others;
  for (const auto& p : manual.programs)
    if (p.node != node) others.insert(p.node);
  std::multimap<std::string_view, std::string_view> below;
  for (const auto& n : manual.nodes)
    if (n.name != node && !others.contains(n.name)) below.emplace(n.up, n.name);
  std::set<std::string_view> under = {node};
  std::vector<std::string_view> todo = {node};
  while (!todo.empty()) {
    const auto at = todo.back();
    todo.pop_back();
    const auto [first, last] = below.equal_range(at);
    for (auto it = first; it != last; ++it)
      if (under.insert(it->second).second) todo.push_back(it->second);
  }
  return under;
}

}  // namespace

std::optional<ProgramNode> program_node(const std::string& name, const std::vector<InfoManual>& manuals) {
  for (std::size_t m = 0; m < manuals.size(); ++m)
    for (const auto& p : manuals[m].programs)
      if (p.title == name && has_node(manuals[m], p.node)) return ProgramNode{m, p.node};
  for (std::size_t m = 0; m < manuals.size(); ++m)
    if (zem::equal_nocase(manuals[m].name, name)) return ProgramNode{m, std::string(kTop)};
  return std::nullopt;
}

std::vector<std::string> program_index_entries(const InfoManual& manual, const std::string& node) {
  const auto under = nodes_under(manual, node);
  std::vector<std::string> out;
  std::set<std::string_view> seen;
  for (const auto& n : manual.nodes)
    for (const auto& e : n.text.index_entries) {
      if (!e.target.manual.empty() && !zem::equal_nocase(e.target.manual, manual.name)) continue;
      if (e.text.starts_with('-')) continue;  // an option: the page's own item lines name it
      const std::string_view target = e.target.node.empty() ? kTop : std::string_view(e.target.node);
      if (under.contains(target) && seen.insert(e.text).second) out.push_back(e.text);
    }
  return out;
}

std::vector<std::string> program_index_entries(const std::string& name, const std::vector<InfoManual>& manuals) {
  const auto at = program_node(name, manuals);
  if (!at) return {};
  return program_index_entries(manuals[at->manual], at->node);
}

std::vector<std::string> program_text(const InfoManual& manual, const std::string& node) {
  const auto under = nodes_under(manual, node);
  std::vector<std::string> out;
  for (const auto& n : manual.nodes)
    if (!n.text.index && under.contains(n.name)) out.insert(out.end(), n.text.lines.begin(), n.text.lines.end());
  return out;
}

std::vector<std::string> program_text(const std::string& name, const std::vector<InfoManual>& manuals) {
  const auto at = program_node(name, manuals);
  if (!at) return {};
  return program_text(manuals[at->manual], at->node);
}

}  // namespace zemc
