// Handing out phrases; see man_phrases.h.
#include "man_phrases.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include "core/diagnostic.h"
#include "core/links.h"
#include "man_words.h"
#include "phrase_book.h"
#include "query/database.h"
#include "query/stemmer.h"
#include "text/text_utils.h"
#include "translit.h"

namespace zemc {

namespace {

// Synonyms that lead to synonyms are followed this far.
constexpr int kMaxSynonymChain = 8;

// An index entry with fewer content words is no phrase: too general.
constexpr std::size_t kEntryPhraseWords = 3;

std::string label(const ManPage& p) { return p.name + "(" + p.section + ")"; }

class Planner {
 public:
  Planner(const std::vector<ManPage>& pages, const std::map<std::string, std::string>& synonyms,
          const std::vector<std::vector<std::string>>& entries)
      : pages_(pages), synonyms_(synonyms), entries_(entries) {
    plan_.page_phrases.resize(pages.size());
    plan_.link_phrase.resize(pages.size());
    plan_.ref_linked.resize(pages.size());
    names_.resize(pages.size());
  }

  PhrasePlan run() {
    for (const auto& p : kIndexPhrases) {
      claim(p, kIndexTopic);
      for (const auto& w : phrase_words(p)) protected_.insert(w);
    }
    names();
    index_links();
    references();
    resolve_synonyms();
    fold_forms();
    descriptions();
    entry_phrases();
    write_synonyms();
    if (plan_.dropped_full > 0)
      plan_.warnings.push_back(with_commas(plan_.dropped_full) +
                               " phrases left out: the base is full (a file of a help base holds at most " +
                               with_commas(zem::kMaxRecords) + " records); narrow the import with --section or --exclude");
    return std::move(plan_);
  }

 private:
  std::string owner_label(int owner) const {
    return owner == kIndexTopic ? std::string("the index") : label(pages_[static_cast<std::size_t>(owner)]);
  }

  // The phrase for `owner`, unless another topic has it or the base is full.
  bool claim(const std::string& phrase, int owner) {
    if (const auto it = plan_.owner.find(phrase); it != plan_.owner.end()) {
      if (it->second != owner)
        plan_.notes.push_back("phrase " + quote_text(phrase) + " of " + owner_label(owner) + " dropped: it leads to " +
                              owner_label(it->second));
      return it->second == owner;
    }
    const auto words = phrase_words(phrase);
    if (words.size() < 1 || words.size() > 4) return false;
    if (words.size() == 1 && owner != kIndexTopic) {
      if (const auto other = form_in_longer_phrases(words[0])) {
        plan_.notes.push_back("phrase " + quote_text(phrase) + " of " + owner_label(owner) +
                              " dropped: it is another form of the word " + quote_text(*other) +
                              ", which stands in longer phrases");
        return false;
      }
    }
    std::size_t fresh = 0;
    for (std::size_t i = 0; i < words.size(); ++i)
      if (!vocabulary_.contains(words[i]) && std::find(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(i), words[i]) == words.begin() + static_cast<std::ptrdiff_t>(i))
        ++fresh;
    const auto limit = static_cast<std::size_t>(zem::kMaxRecords);
    if (count_[words.size()] + 1 > limit || vocabulary_.size() + fresh > limit) {
      ++plan_.dropped_full;
      return false;
    }
    ++count_[words.size()];
    vocabulary_.insert(words.begin(), words.end());
    for (const auto& w : words) {
      auto& partial = partial_forms_[stemmer_.stem(w)];
      if (words.size() == 1)
        partial.erase(w);
      else if (!plan_.owner.contains(w))
        partial.insert(w);
    }
    plan_.owner.emplace(phrase, owner);
    (owner == kIndexTopic ? plan_.index_phrases : plan_.page_phrases[static_cast<std::size_t>(owner)]).push_back(phrase);
    return true;
  }

  // A vocabulary word of the same stem as `word`, other than it, that
  // stands only in longer phrases. Beside it, `word` as a phrase of its own
  // would make two forms of one word (MANUAL of the index's MANUAL PAGES
  // and a page named manuals): a question would find the index in one form
  // and not in the other. Names that are all phrases of their own
  // (gettext, gettextize) are words of their own.
  std::optional<std::string> form_in_longer_phrases(const std::string& word) {
    const auto it = partial_forms_.find(stemmer_.stem(word));
    if (it == partial_forms_.end()) return std::nullopt;
    for (const auto& w : it->second)
      if (w != word) return w;
    return std::nullopt;
  }

  // Page names in code page 437; a name that cannot be a phrase is told.
  void names() {
    for (std::size_t p = 0; p < pages_.size(); ++p) {
      for (const auto& n : pages_[p].names) {
        const auto cp = utf8_to_cp437(n);
        NamePhrase np = cp.unknown ? NamePhrase{{}, "it has characters with no code page 437 form"} : name_phrase(cp.text);
        if (np.phrase.empty()) {
          plan_.name_warnings.push_back(label(pages_[p]) + ": the name " + n + " cannot be a phrase: " + np.why_not);
          continue;
        }
        names_[p].push_back(cp.text);
        by_name_.emplace(cp.text, p);
        protected_.insert(np.phrase);
        claim(np.phrase, static_cast<int>(p));
      }
    }
  }

  // What the index links for each page: its name, or name(section) when
  // another page has the name.
  void index_links() {
    for (std::size_t p = 0; p < pages_.size(); ++p) {
      if (names_[p].empty()) continue;
      const auto& own = names_[p].front();
      if (linkable(zem::upcase(own), p)) {
        plan_.link_phrase[p] = own;
        continue;
      }
      const auto with_section = own + "(" + utf8_to_cp437(pages_[p].section).text + ")";
      const auto np = name_phrase(with_section);
      if (!np.phrase.empty() && classify_target(np.phrase) == LinkKind::kPhrase &&
          claim(np.phrase, static_cast<int>(p)))
        plan_.link_phrase[p] = with_section;
    }
  }

  bool linkable(const std::string& phrase, std::size_t p) const {
    const auto it = plan_.owner.find(phrase);
    return it != plan_.owner.end() && it->second == static_cast<int>(p) && classify_target(phrase) == LinkKind::kPhrase;
  }

  // The page a reference names: the same section, else a section that
  // begins like it (ls(1) for a page of section 1ssl and the other way).
  std::optional<std::size_t> resolve(const Reference& r) const {
    const auto [first, last] = by_name_.equal_range(r.name);
    std::optional<std::size_t> starts, prefix;
    for (auto it = first; it != last; ++it) {
      const auto& section = pages_[it->second].section;
      if (section == r.section) return it->second;
      if (section.starts_with(r.section) && !starts) starts = it->second;
      if (r.section.starts_with(section) && !prefix) prefix = it->second;
    }
    return starts ? starts : prefix;
  }

  void references() {
    for (std::size_t p = 0; p < pages_.size(); ++p) {
      const auto& refs = pages_[p].refs;
      plan_.ref_linked[p].assign(refs.size(), false);
      for (std::size_t k = 0; k < refs.size(); ++k) {
        const auto target = resolve(refs[k]);
        if (!target) continue;
        const auto np = name_phrase(refs[k].text);
        if (np.phrase.empty() || classify_target(np.phrase) != LinkKind::kPhrase) continue;
        claim(np.phrase, static_cast<int>(*target));
        plan_.ref_linked[p][k] = linkable(np.phrase, *target);
      }
    }
  }

  // Synonyms whose word is a name or an index word are left out: a typed
  // name must stay the name. Chains are followed to their end.
  void resolve_synonyms() {
    for (const auto& [word, repl] : synonyms_) {
      if (protected_.contains(word)) {
        plan_.notes.push_back("synonym " + quote_text(word) + " dropped: it is the name of a page");
        continue;
      }
      std::string r = repl;
      int hops = 0;
      for (auto it = synonyms_.find(r); it != synonyms_.end() && hops < kMaxSynonymChain; it = synonyms_.find(r), ++hops)
        r = it->second;
      if (hops == kMaxSynonymChain || r == word) {
        plan_.notes.push_back("synonym " + quote_text(word) + " dropped: its replacements lead round in a circle");
        continue;
      }
      preferred_.emplace(word, r);
    }
  }

  // A description word in its preferred form.
  std::string preferred(std::string w) const {
    if (const auto it = preferred_.find(w); it != preferred_.end()) w = it->second;
    return w;
  }

  // One form of each word in the phrases (FILE, not FILE and FILES): the
  // form a name or the index already brought into the vocabulary, else the
  // form most descriptions use, else the form most index entries use (then
  // the shorter). Two forms would make an answer depend on the form typed;
  // the others become synonyms of it.
  void fold_forms() {
    auto& stemmer = stemmer_;
    std::map<std::string, std::string> fixed;  // stem -> the vocabulary's form (the first in sort order)
    for (const auto& w : vocabulary_) {
      auto [it, fresh] = fixed.emplace(stemmer.stem(w), w);
      if (!fresh && w < it->second) it->second = w;
    }
    std::map<std::string, std::map<std::string, int>> seen;     // stem -> form -> descriptions holding it
    std::map<std::string, std::map<std::string, int>> entered;  // the same for the index entries
    for (const auto& page : pages_)
      for (const auto& w : content_words(page.description)) {
        const auto form = preferred(w);
        ++seen[stemmer.stem(form)][form];
      }
    for (const auto& list : entries_)
      for (const auto& e : list)
        for (const auto& w : content_words(e)) {
          const auto form = preferred(w);
          ++entered[stemmer.stem(form)][form];
        }
    const auto keep_of = [&](const std::string& stem, const std::map<std::string, int>& forms) {
      if (const auto it = fixed.find(stem); it != fixed.end()) return it->second;
      std::string keep = forms.begin()->first;
      for (const auto& [form, count] : forms) {
        const int best = forms.at(keep);
        if (count > best || (count == best && form.size() < keep.size())) keep = form;
      }
      return keep;
    };
    // A form the vocabulary holds already is a name (gettextize beside
    // gettext) and stays itself.
    const auto fold = [&](const std::map<std::string, int>& forms, const std::string& keep) {
      for (const auto& [form, count] : forms)
        if (form != keep && !vocabulary_.contains(form)) folded_.emplace(form, keep);
    };
    // The descriptions decide the form of a word they hold; the index
    // entries only that of the others.
    for (const auto& [stem, forms] : seen) {
      const auto keep = keep_of(stem, forms);
      fold(forms, keep);
      if (const auto it = entered.find(stem); it != entered.end()) fold(it->second, keep);
    }
    for (const auto& [stem, forms] : entered)
      if (!seen.contains(stem)) fold(forms, keep_of(stem, forms));
  }

  std::string folded(std::string w) const {
    if (const auto it = folded_.find(w); it != folded_.end()) w = it->second;
    return w;
  }

  void descriptions() {
    std::vector<std::vector<std::string>> phrases(pages_.size());
    for (std::size_t p = 0; p < pages_.size(); ++p) {
      std::vector<std::string> words;
      for (const auto& word : content_words(pages_[p].description)) {
        auto w = folded(preferred(word));
        if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(std::move(w));
      }
      phrases[p] = description_phrases(words);
    }
    // The whole description of every page before the leading parts of any.
    // Within a section the shorter name goes first: where ls, dir and vdir
    // say the same, the command people type is ls.
    std::vector<std::size_t> order(pages_.size());
    for (std::size_t p = 0; p < order.size(); ++p) order[p] = p;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return std::pair(pages_[a].rank, pages_[a].name.size()) < std::pair(pages_[b].rank, pages_[b].name.size());
    });
    for (auto p : order)
      if (!phrases[p].empty()) claim(phrases[p].front(), static_cast<int>(p));
    for (auto p : order)
      for (std::size_t k = 1; k < phrases[p].size(); ++k) claim(phrases[p][k], static_cast<int>(p));
  }

  // An index entry of three or more content words leads to its page, as
  // a description does: its first four words, in the forms kept.
  void entry_phrases() {
    for (std::size_t p = 0; p < entries_.size() && p < pages_.size(); ++p)
      for (const auto& e : entries_[p]) {
        std::vector<std::string> words;
        for (const auto& word : content_words(e)) {
          auto w = folded(preferred(word));
          if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(std::move(w));
        }
        if (words.size() < kEntryPhraseWords) continue;
        const auto phrases = description_phrases(words);
        if (!phrases.empty()) claim(phrases.front(), static_cast<int>(p));
      }
  }

  void write_synonyms() {
    for (const auto& [word, preferred_form] : preferred_) {
      const auto repl = folded(preferred_form);
      if (!vocabulary_.contains(repl)) {
        plan_.notes.push_back("synonym " + quote_text(word) + " dropped: " + quote_text(repl) + " is in no phrase");
        continue;
      }
      if (vocabulary_.contains(word) || !typeable(word)) {
        plan_.notes.push_back("synonym " + quote_text(word) + " dropped: the word is in a phrase itself");
        continue;
      }
      plan_.synonyms.emplace_back(word, repl);
    }
    // The other forms of phrase words lead to the form kept.
    for (const auto& [form, keep] : folded_)
      if (vocabulary_.contains(keep) && !vocabulary_.contains(form) && !preferred_.contains(form) &&
          !protected_.contains(form) && typeable(form) && form.size() <= zem::kSynonymPartLength &&
          keep.size() <= zem::kSynonymPartLength)
        plan_.synonyms.emplace_back(form, keep);
  }

  const std::vector<ManPage>& pages_;
  const std::map<std::string, std::string>& synonyms_;
  const std::vector<std::vector<std::string>>& entries_;  // per page, code page 437
  PhrasePlan plan_;
  std::unordered_set<std::string> vocabulary_;
  std::array<std::size_t, 5> count_{};
  std::unordered_set<std::string> protected_;
  std::vector<std::vector<std::string>> names_;  // per page, code page 437
  std::multimap<std::string, std::size_t> by_name_;
  std::map<std::string, std::string> preferred_;
  std::map<std::string, std::string> folded_;  // a description word's form -> the form phrases keep
  zem::Stemmer stemmer_;
  std::map<std::string, std::set<std::string>> partial_forms_;  // stem -> words only in longer phrases
};

}  // namespace

PhrasePlan plan_phrases(const std::vector<ManPage>& pages, const std::map<std::string, std::string>& synonyms,
                        const std::vector<std::vector<std::string>>& index_entries) {
  return Planner(pages, synonyms, index_entries).run();
}

}  // namespace zemc
