// The question engine; see decide.h.
#include "query/decide.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "query/lexicon.h"
#include "query/manifest.h"
#include "query/passage_rank.h"
#include "query/phrase_index.h"
#include "query/ranked_search.h"
#include "query/text_index.h"
#include "query/text_rank.h"
#include "query/word_filter.h"
#include "query/word_rules.h"
#include "text/text_utils.h"

namespace zem {

namespace {

// The text index, opened once; nothing when the base has none or it cannot
// be used (then the first call says why in `problem`).
const TextIndex* text_index(const BaseFiles& where, QueryState& q, std::string& problem) {
  TextSearch& t = q.text;
  if (!t.tried) {
    t.tried = true;
    const std::string name = where.base + std::string(kTextIndexExt);
    DosFiles::Mapped m = where.files.map_file(name);
    std::string why;
    if (m.file) {
      if (m.file->size() > kTextIndexMaxBytes)
        why = "is too large (" + std::to_string(m.file->size()) + " bytes)";
      else if (auto index = TextIndex::from(std::move(*m.file), why))
        t.index = std::make_shared<const TextIndex>(std::move(*index));
    } else if (m.unmappable) {
      const auto read = where.files.read_file(name, kTextIndexMaxBytes + 1);
      if (!read.bytes)
        why = "cannot be read (" + read.why + ")";
      else if (read.bytes->size() > kTextIndexMaxBytes)
        why = "is too large";
      else if (auto index = TextIndex::from(std::move(*read.bytes), why))
        t.index = std::make_shared<const TextIndex>(std::move(*index));
    } else if (!m.missing) {
      why = "cannot be read (" + m.why + ")";
    } else {
      // A base without an index is one built before there were any; one
      // whose manifest lists it has lost it.
      const auto sum = where.files.read_file(where.base + std::string(kManifestExt), kManifestRead + 1);
      std::string ignored;
      if (sum.bytes && sum.bytes->size() <= kManifestRead)
        if (const auto manifest = parse_manifest(*sum.bytes, ignored); manifest && manifest->find(kTextIndexExt))
          why = "is missing, though " + where.base + std::string(kManifestExt) + " lists it";
    }
    if (!why.empty()) problem = name + " " + why;
  }
  return t.index.get();
}

Choice choice_of(const RankedTopic& r) {
  return {r.topic, r.phrase, r.phrase, {}, r.score};
}

// The words of askwork the word rules keep, against the kept words that
// are no such common word: equal when every telling word was kept.
bool every_word_kept(const QueryState& q) {
  int telling = 0;
  for (int w = 1;; ++w) {
    const WordAt at = wordat(q.askwork, " ", w);
    if (at.k <= 0) break;
    std::string x = trimall(std::string_view(q.askwork).substr(static_cast<std::size_t>(at.p - 1), static_cast<std::size_t>(at.k)));
    if (!x.empty() && x.back() == '.') x.pop_back();
    if (!x.empty() && (x.front() == '.' || x.front() == '\'')) x.erase(0, 1);
    if (!x.empty() && !is_stop_word(x)) ++telling;
  }
  int kept = 0;
  for (int s = 1; s <= std::clamp<int>(q.wordn, 0, QueryState::kMaxWords); ++s)
    if (!is_stop_word(upcase(q.wordtxt[static_cast<std::size_t>(s)]))) ++kept;
  return kept >= telling;
}

// The share of the question's telling words the base knows: its text
// holds them, or the lexicon took them for forms or slips of words it has.
// When the words the base has nowhere are as many as the others, the
// question is about something it does not cover ("exit vim" in a base
// without vim): the rest of its words would answer another question, so
// the text ranks nothing and the phrases alone answer, as without an
// index. One unknown word among more known ones (a name, a time such as
// 10pm, a word no page uses) is left out instead.
double known_share(const TextIndex& index, const WordRules& rules, const QueryState& q, const std::string& question) {
  std::vector<std::string> resolved;
  for (int s = 1; s <= std::clamp<int>(q.wordn, 0, QueryState::kMaxWords); ++s)
    rules.terms(q.wordtxt[static_cast<std::size_t>(s)], resolved);
  std::vector<std::string> terms = rules.terms(question);
  std::sort(terms.begin(), terms.end());
  terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
  if (terms.empty()) return 1;
  const auto known = std::count_if(terms.begin(), terms.end(), [&](const std::string& t) {
    return index.has(t) || std::find(resolved.begin(), resolved.end(), t) != resolved.end();
  });
  return static_cast<double>(known) / static_cast<double>(terms.size());
}

// The number of topics whose text holds `word`, when the word rules make
// it one term; 0 otherwise.
std::uint32_t topics_holding(const TextIndex& index, const WordRules& rules, std::string_view word) {
  std::vector<std::string> terms;
  rules.terms(word, terms);
  return terms.size() == 1 ? index.find(terms.front()).count : 0;
}

// A word the lexicon took for another form or a slip tells no more than
// the word typed. In the phrase ranking it weighs at most what the typed
// word would if it stood in as large a share of the phrases as it does
// of the topics' text: "use", found as USING, which one phrase holds, is
// in the text of many topics and says little.
void cap_found_words(WordWeights& weights, const QueryState& q, const TextIndex& index, const WordRules& rules,
                     const RankTuning& tuning) {
  for (int s = 1; s <= std::clamp<int>(q.wordn, 0, QueryState::kMaxWords); ++s) {
    const auto k = static_cast<std::size_t>(s);
    if (q.wordhow[k] == WordHow::kExact || weights[k] <= 0) continue;
    const std::uint32_t holding = topics_holding(index, rules, q.wordtxt[k]);
    if (holding == 0) continue;
    const double factor = q.wordhow[k] == WordHow::kStem ? tuning.stem_factor : tuning.typo_factor;
    weights[k] = std::min(weights[k], factor * std::log(1 + static_cast<double>(index.topics()) / holding));
  }
}

// The question the text ranks: as typed, a word the text lacks taken for
// the term one slip from it stands for (text_slip), and each word the
// lexicon took for another form or a slip also in the form it found, unless the text
// has the typed word and the found form in fewer topics: that form would
// say more than the question does (USING for "use"), and counted beside
// the typed word it would count the word twice.
std::string text_question(const QueryState& q, const TextIndex& index, const WordRules& rules) {
  std::string question;
  for (int w = 1;; ++w) {
    const WordAt at = wordat(q.askwork, " ", w);
    if (at.k <= 0) break;
    const auto word = std::string_view(q.askwork).substr(static_cast<std::size_t>(at.p - 1), static_cast<std::size_t>(at.k));
    const std::string slip = text_slip(index, rules, word);
    if (!question.empty()) question += ' ';
    question += slip.empty() ? std::string(word) : slip;
  }
  for (int s = 1; s <= std::clamp<int>(q.wordn, 0, QueryState::kMaxWords); ++s) {
    const auto k = static_cast<std::size_t>(s);
    if (q.wordhow[k] == WordHow::kExact) continue;
    const std::uint32_t typed = topics_holding(index, rules, q.wordtxt[k]);
    if (typed > 0 && topics_holding(index, rules, q.wordtab[k]) < typed) continue;
    question += " " + q.wordtab[k];
  }
  return question;
}

// The phrase ranking and the text ranking as one list, each score taken
// relative to the best of its own ranking.
std::vector<Choice> merge(const Ranking& phrases, const TextIndex& index, const std::vector<TextScore>& text,
                          const RankTuning& tuning) {
  struct Entry {
    Choice choice;
    double phrase = 0, text = 0;
    std::size_t order = 0;
  };
  std::vector<Entry> entries;
  std::map<std::int32_t, std::size_t> at;  // first line -> entry
  const double pbest = phrases.topics.empty() ? 1 : std::max(phrases.topics.front().score, 1e-9);
  for (const RankedTopic& r : phrases.topics) {
    if (at.contains(r.topic.first_line)) continue;
    at[r.topic.first_line] = entries.size();
    Entry e{choice_of(r), r.score / pbest, 0, entries.size()};
    if (const auto n = index.topic_at(r.topic.first_line)) {
      TextTopic t = index.topic(*n);
      if (!t.title.empty()) e.choice.title = std::move(t.title);
      e.choice.snippet = std::move(t.snippet);
    }
    entries.push_back(std::move(e));
  }
  const double tbest = text.empty() ? 1 : std::max(text.front().score, 1e-9);
  for (const TextScore& s : text) {
    TextTopic t = index.topic(s.topic);
    if (t.topic.first_line <= 0 || t.topic.line_count <= 0) continue;
    const auto [it, fresh] = at.try_emplace(t.topic.first_line, entries.size());
    if (fresh) {
      Choice c{t.topic, t.phrase, t.title.empty() ? t.phrase : t.title, t.snippet, 0};
      entries.push_back({std::move(c), 0, 0, entries.size()});
    }
    entries[it->second].text = s.score / tbest;
  }
  for (Entry& e : entries) e.choice.score = tuning.phrase_share * e.phrase + (1 - tuning.phrase_share) * e.text;
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.choice.score > b.choice.score; });
  std::vector<Choice> out;
  for (std::size_t i = 0; i < entries.size() && i < kMaxChoices; ++i) out.push_back(std::move(entries[i].choice));
  return out;
}

void fall_back(Decision& d, const Database& db, SearchState& search) {
  if (db.defphrase.empty() || !find_single(search, db, db.defphrase)) return;
  d.kind = Decision::Kind::kTopic;
  d.by_default = true;
  d.choices = {Choice{search.keybuf.topic(), search.keytext, search.keytext, {}, 0}};
}

}  // namespace

const PhraseIndex& phrase_index(QueryState& q, const Database& db) {
  if (!q.index) q.index = std::make_shared<const PhraseIndex>(db);
  return *q.index;
}

Lexicon& lexicon(QueryState& q, const Database& db) {
  if (!q.lexicon) q.lexicon = std::make_shared<Lexicon>(db, q.text.index.get());
  return *q.lexicon;
}

Decision decide(const BaseFiles& where, const Database& db, SearchState& search, QueryState& q, bool ranked,
                const ShowCombination& show, const RankTuning& tuning) {
  Decision d;
  if (!ranked) {
    filter_words(q, search, db);
    if (find_phrase(search, db, phrase_index(q, db), q, show)) {
      d.kind = Decision::Kind::kTopic;
      d.choices = {Choice{search.keybuf.topic(), search.keytext, search.keytext, {}, 0}};
    } else {
      fall_back(d, db, search);
    }
    return d;
  }

  const TextIndex* index = text_index(where, q, d.index_problem);
  Lexicon& lex = lexicon(q, db);
  filter_words(q, search, db, [&lex](std::string_view word) { return lex.resolve(word); });
  WordWeights weights = word_weights(q, lex, tuning);
  if (index) {
    if (!q.text.rules) q.text.rules = std::make_shared<const WordRules>(WordRules::of(db));
    cap_found_words(weights, q, *index, *q.text.rules, tuning);
  }
  const Ranking phrases = rank_phrases(search, db, phrase_index(q, db), q, weights, tuning);

  if (!index) {
    for (const RankedTopic& r : phrases.topics) d.choices.push_back(choice_of(r));
    if (d.choices.empty()) {
      fall_back(d, db, search);
      return d;
    }
    d.kind = phrases.clear ? Decision::Kind::kTopic : Decision::Kind::kChoices;
    return d;
  }

  // A phrase that is the question's words entirely opens its topic, put
  // first, whatever the text says.
  const auto whole = std::find_if(phrases.topics.begin(), phrases.topics.end(),
                                  [](const RankedTopic& r) { return r.whole; });
  const bool at_once = whole != phrases.topics.end() && every_word_kept(q);
  std::vector<TextScore> text;
  std::vector<QueryTerm> terms;
  TermWeights term_weight;
  if (!at_once) {
    const std::string question = text_question(q, *index, *q.text.rules);
    if (known_share(*index, *q.text.rules, q, question) > tuning.known_share) {
      terms = question_terms(*index, *q.text.rules, question, tuning);
      text = rank_text(*index, terms, tuning);
      term_weight = term_weights(*index, terms);
      favour_summaries(*index, *q.text.rules, terms, term_weight, text, tuning);
    }
  }
  d.choices = merge(phrases, *index, text, tuning);
  // The question is done with the index: what it mapped goes before the
  // topics are read, here and in the viewer.
  index->let_go();
  if (!text.empty()) rerank_by_passages(db, *q.text.rules, terms, term_weight, d.choices, tuning);
  if (at_once) {
    const auto first = std::find_if(d.choices.begin(), d.choices.end(), [&](const Choice& c) {
      return c.topic.first_line == whole->topic.first_line;
    });
    if (first != d.choices.end())
      std::rotate(d.choices.begin(), first, first + 1);
    else
      d.choices.insert(d.choices.begin(), choice_of(*whole));
  }
  if (d.choices.empty()) {
    fall_back(d, db, search);
    return d;
  }
  const bool clear =
      at_once || d.choices.size() == 1 || d.choices[0].score >= (1 + tuning.margin) * d.choices[1].score;
  d.kind = clear ? Decision::Kind::kTopic : Decision::Kind::kChoices;
  return d;
}

}  // namespace zem
