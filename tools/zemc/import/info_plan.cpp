// Phrases and topics of Info nodes; see info_plan.h.
#include "info_plan.h"

#include "core/links.h"
#include "man_index.h"
#include "man_text.h"
#include "man_words.h"
#include "core/source.h"
#include "query/database.h"
#include "text/text_utils.h"
#include "translit.h"

namespace zemc {

namespace {

// Numbered variants of a node's own phrase tried before giving up.
constexpr int kMaxVariants = 9;

std::string lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A name as a phrase's words: code page 437, spaces squeezed, upper case;
// empty when it has characters the code page lacks.
std::string name_key(const std::string& utf8) {
  const auto cp = utf8_to_cp437(utf8);
  // A name the code page cannot write in full gets no key, and the constructor then falls back to
  // one_word for it.
  if (cp.unknown) return {};
  std::string t = cp.text;
  t.resize(static_cast<std::size_t>(zem::squeeze(t, " ")));
  return zem::upcase(t);
}

// "(sed)Invoking sed" as one word a question can hold: (sed)Invoking_sed.
std::string one_word(const std::string& manual, const std::string& node_cp) {
  std::string w = "(" + manual + ")";
  // Characters that cannot be typed and bars, which delimit links, are left out.
  for (char c : node_cp) {
    if (c == ' ')
      w += '_';
    else if (typeable(std::string(1, c)) && c != '|')
      w += c;
  }
  return w.substr(0, zem::kKeyTextLength);
}

}  // namespace

// The passes run from the most to the least natural phrase: tops, names as written, substitute
// forms, index entries. Their order matters, since an earlier pass gets first call on a phrase
// that two nodes could use.
InfoPlan::InfoPlan(const std::vector<InfoManual>& manuals, PhraseBook& book, int first_owner,
                   const std::map<std::string, std::string>& preferred)
    : manuals_(manuals), book_(book), first_owner_(first_owner) {
  std::size_t total = 0;
  by_node_.resize(manuals.size());
  for (std::size_t m = 0; m < manuals.size(); ++m) {
    // phrases_ and link_ are flat arrays over all nodes. With manuals of 3 and 2 nodes the offsets
    // are 0 and 3, and node 1 of the second manual is slot 4.
    offset_.push_back(total);
    total += manuals[m].nodes.size();
    by_manual_.emplace(lower(manuals[m].name), m);
    for (std::size_t n = 0; n < manuals[m].nodes.size(); ++n) by_node_[m].emplace(manuals[m].nodes[n].name, n);
  }
  phrases_.resize(total);
  link_.resize(total);

  // Which form of each word the phrases keep: the one the node names and
  // index entries use most, a program's own name above all.
  std::map<std::string, int> counts;
  auto count_words = [&](const std::string& phrase, int weight) {
    if (!phrase.empty())
      for (const auto& w : phrase_words(phrase)) counts[w] += weight;
  };
  for (const auto& manual : manuals) {
    // A word of a program's title counts 100 times as much as one index mention.
    for (const auto& p : manual.programs) count_words(name_key(p.title), 100);
    for (const auto& node : manual.nodes) {
      count_words(name_key(node.name), 1);
      for (const auto& e : node.text.index_entries)
        for (const auto& w : content_words(utf8_to_cp437(e.text).text))
          counts[preferred.contains(w) ? preferred.at(w) : w] += 1;
    }
  }
  book_.settle_forms(counts);

  // The tops: "(sed)" and "SED MANUAL".
  for (std::size_t m = 0; m < manuals.size(); ++m) {
    // An empty manual has no slot of its own: claiming node 0 would write to the first node of the
    // next manual.
    if (manuals[m].nodes.empty()) continue;
    const auto cp = utf8_to_cp437(manuals[m].name).text;
    // claim keeps the first usable text as the link, so "sed manual" is preferred to "(sed)" for
    // linking.
    if (const auto np = name_phrase(cp); !np.phrase.empty()) claim(m, 0, np.phrase + " MANUAL", cp + " manual");
    const auto paren = "(" + cp + ")";
    if (const auto np = name_phrase(paren); !np.phrase.empty()) claim(m, 0, np.phrase, paren);
  }
  // Node names as written.
  for (std::size_t m = 0; m < manuals.size(); ++m)
    for (std::size_t n = 0; n < manuals[m].nodes.size(); ++n) {
      const auto& name = manuals[m].nodes[n].name;
      if (const auto key = name_key(name); !key.empty()) claim(m, n, key, utf8_to_cp437(name).text);
    }
  // A form of the name for every node still without one: its words in the
  // vocabulary's forms, else the name as one word, numbered if need be.
  for (std::size_t m = 0; m < manuals.size(); ++m)
    for (std::size_t n = 0; n < manuals[m].nodes.size(); ++n) {
      // Having phrases is not enough here: link_ is empty also when a phrase was accepted but
      // cannot serve as link text.
      if (!link_[offset_[m] + n].empty()) continue;
      const auto cp = utf8_to_cp437(manuals[m].nodes[n].name).text;
      if (const auto key = name_key(manuals[m].nodes[n].name); !key.empty()) {
        std::string folded;
        for (const auto& w : phrase_words(key)) folded += (folded.empty() ? "" : " ") + book_.fold(w);
        // A folded form equal to the key was already tried in the pass before.
        if (folded != key) claim(m, n, folded, lower(folded));
        if (!link_[offset_[m] + n].empty()) continue;
      }
      const auto word = one_word(utf8_to_cp437(manuals[m].name).text, cp);
      claim(m, n, zem::upcase(word), word);
      // The variants run from _2 to _9 and stop at the first that can be linked. The word is
      // shortened by the suffix's length, so the total stays within kKeyTextLength. If none can be
      // linked, the node stays without a link.
      for (int k = 2; k <= kMaxVariants && link_[offset_[m] + n].empty(); ++k) {
        const auto suffix = "_" + std::to_string(k);
        const auto numbered = word.substr(0, zem::kKeyTextLength - suffix.size()) + suffix;
        claim(m, n, zem::upcase(numbered), numbered);
      }
    }
  // Index entries.
  for (std::size_t m = 0; m < manuals.size(); ++m)
    for (const auto& node : manuals[m].nodes)
      for (const auto& e : node.text.index_entries) {
        // The phrase goes to the node the entry points to, not to the index node that lists it.
        const auto at = find(m, e.target);
        if (!at) continue;
        std::vector<std::string> words;
        for (const auto& w : content_words(utf8_to_cp437(e.text).text)) {
          // Words that end in the same form count once, and so do not use up the limit of
          // kMaxPhraseWords.
          auto form = book_.fold(preferred.contains(w) ? preferred.at(w) : w);
          if (std::find(words.begin(), words.end(), form) == words.end()) words.push_back(form);
          if (words.size() == static_cast<std::size_t>(kMaxPhraseWords)) break;
        }
        std::string phrase;
        for (const auto& w : words) phrase += (phrase.empty() ? "" : " ") + w;
        // The book is asked directly rather than through the member claim, so an index phrase
        // leads to the node but is not used as link text.
        if (!phrase.empty() && book_.claim(phrase, owner(at->first, at->second)))
          phrases_[offset_[at->first] + at->second].push_back(phrase);
      }
  synonyms_ = book_.synonyms(preferred);
}

void InfoPlan::claim(std::size_t m, std::size_t n, const std::string& phrase, const std::string& shown) {
  // A refused phrase changes neither list, so the constructor checks link_ to see whether a try
  // succeeded.
  if (!book_.claim(phrase, owner(m, n))) return;
  auto& list = phrases_[offset_[m] + n];
  if (std::find(list.begin(), list.end(), phrase) != list.end()) return;
  list.push_back(phrase);
  // A link looks its text up as a phrase: only a phrase whose text, as the
  // viewer reads a link, is the phrase itself can be linked by.
  if (link_[offset_[m] + n].empty() && zem::upcase(shown) == phrase && shown.find('|') == std::string::npos &&
      classify_target(phrase) == LinkKind::kPhrase)
    link_[offset_[m] + n] = shown;
}

std::optional<std::pair<std::size_t, std::size_t>> InfoPlan::find(std::size_t from, const InfoTarget& target) const {
  std::size_t m = from;
  if (!target.manual.empty()) {
    const auto it = by_manual_.find(lower(target.manual));
    if (it == by_manual_.end()) return std::nullopt;
    m = it->second;
  }
  if (manuals_[m].nodes.empty()) return std::nullopt;
  // Node 0 is the top, because menu_order puts the node named Top first where there is one.
  if (target.node.empty()) return std::pair{m, std::size_t{0}};
  if (const auto it = by_node_[m].find(target.node); it != by_node_[m].end()) return std::pair{m, it->second};
  // Readers take a node name in any case where the exact one is not there.
  for (const auto& [name, n] : by_node_[m])
    if (lower(name) == lower(target.node)) return std::pair{m, n};
  return std::nullopt;
}

std::optional<std::string> InfoPlan::link(std::size_t from, const InfoTarget& target) const {
  const auto at = find(from, target);
  if (!at) return std::nullopt;
  const auto& l = link_[offset_[at->first] + at->second];
  // No link text is answered like no such node, so topic_lines writes the target as plain text in
  // both cases.
  if (l.empty()) return std::nullopt;
  return l;
}

std::optional<std::string> InfoPlan::top_link(std::size_t manual) const { return link(manual, {"", ""}); }

std::optional<std::size_t> InfoPlan::manual(const std::string& name) const {
  const auto it = by_manual_.find(lower(name));
  if (it == by_manual_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> InfoPlan::topic_lines(std::size_t m, std::size_t n, std::size_t& unknown) const {
  const auto& manual = manuals_[m];
  const auto& node = manual.nodes[n];
  const LinkFor link_for = [&](const InfoTarget& t) { return link(m, t); };
  std::vector<std::string> out;
  auto where = utf8_to_cp437("(" + manual.name + ")" + node.name);
  std::replace(where.text.begin(), where.text.end(), '|', kTextBar);
  out.push_back(where.text);
  std::string nav;
  for (const auto& [label, target] : {std::pair{"Up", node.up}, {"Prev", node.prev}, {"Next", node.next}}) {
    // The top's Up names the directory menu, which is no manual's node.
    if (target.empty() || target == "(dir)" || target == "(DIR)") continue;
    const auto t = split_target(target);
    const auto l = link(m, t);
    // A found link is set between bars. Otherwise the raw target is shown with its bars replaced,
    // so that it is not read as a link.
    auto shown = l ? "|" + *l + "|" : utf8_to_cp437(target).text;
    if (!l) std::replace(shown.begin(), shown.end(), '|', kTextBar);
    nav += (nav.empty() ? "" : "   ") + std::string(label) + ": " + shown;
  }
  if (!nav.empty())
    for (auto& l : fit_line(nav)) out.push_back(std::move(l));
  auto laid = node_lines(node.text, link_for);
  // The count is added to, so a caller can total it over many topics.
  unknown += laid.unknown;
  if (!laid.lines.empty()) out.emplace_back();
  out.insert(out.end(), std::make_move_iterator(laid.lines.begin()), std::make_move_iterator(laid.lines.end()));
  // The cut comes last, so the heading and the navigation count towards the limit.
  cut_lines(out, static_cast<std::size_t>(zem::kMaxRecords));
  return out;
}

std::vector<std::string> info_index_lines(const std::vector<InfoManual>& manuals, const InfoPlan& plan) {
  // Titles are lowered for sorting alone; the manual's number breaks ties, which keeps the order
  // of equal titles fixed.
  std::vector<std::pair<std::string, std::size_t>> by_title;
  for (std::size_t m = 0; m < manuals.size(); ++m)
    if (!manuals[m].nodes.empty()) by_title.emplace_back(lower(manuals[m].title), m);
  std::sort(by_title.begin(), by_title.end());
  std::vector<std::string> out;
  for (const auto& [title, m] : by_title) {
    const auto l = plan.top_link(m);
    auto shown = l ? "|" + *l + "|" : utf8_to_cp437(manuals[m].name).text;
    if (!l) std::replace(shown.begin(), shown.end(), '|', kTextBar);
    auto text = manuals[m].title;
    if (!manuals[m].description.empty()) text += ": " + manuals[m].description;
    auto cp = utf8_to_cp437(text).text;
    // Bars in a title or description are replaced so that the link in shown is the one the entry
    // has.
    std::replace(cp.begin(), cp.end(), '|', kTextBar);
    index_entry(out, shown, cp);
  }
  return out;
}

}  // namespace zemc
