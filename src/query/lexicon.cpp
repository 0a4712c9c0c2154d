// The lexicon of the ranked search; see lexicon.h. The topic text is read
// with the searches' own record reader, so a line the searches would read
// as spaces reads so here too.
#include "query/lexicon.h"

#include <algorithm>

#include "query/word_rules.h"

namespace zem {

Lexicon::Lexicon(const Database& db, const TextIndex* text) : text_(text) {
  std::string why;
  std::optional<LexiconTable> stored;
  // The index's tables were checked when it was opened.
  if (text_ && !text_->lexicon().empty()) stored = LexiconTable::from(text_->lexicon(), why);
  std::vector<TopicRef> phrase_topics;  // where the phrases lead, for the topics' words
  if (!stored) {
    built_ = lexicon_table_bytes(db, text_ ? nullptr : &phrase_topics);
    stored = LexiconTable::from({reinterpret_cast<const std::uint8_t*>(built_.data()), built_.size()}, why);
  }
  if (stored) table_ = *stored;
  // Without an index there are no tables in it either: the topics come
  // from the phrase indexes read for the tables.
  if (!text_) read_text(db, phrase_topics);
}

bool Lexicon::in_text(std::string_view word) const {
  if (!text_) return text_words_.contains(word);
  // The index holds terms: common words are left out of it, and plurals
  // are folded.
  return is_stop_word(word) || text_->has(fold_plural(word));
}

void Lexicon::read_text(const Database& db, const std::vector<TopicRef>& phrase_topics) {
  const RecordFile* file = db.file(kTopicBase);
  if (file == nullptr) return;
  // Only the lines some phrase leads to, [first, end): what is not in a
  // topic is never shown, and a huge or sparse topic base costs only its
  // topics.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> topic_lines;
  for (const TopicRef t : phrase_topics)
    if (t.first_line > 0 && t.line_count > 0)
      topic_lines.emplace_back(t.first_line, static_cast<std::uint64_t>(t.first_line) + static_cast<std::uint16_t>(t.line_count));
  const std::uint64_t lines = (file->size_bytes() + kLineRecLength - 1) / kLineRecLength;
  std::sort(topic_lines.begin(), topic_lines.end());
  std::string word;
  const auto end_word = [&] {
    if (word.size() >= kShortestSlip) text_words_.insert(word);
    word.clear();
  };
  std::uint64_t next = 1;  // the first line not read yet
  for (const auto& [first, end] : topic_lines) {
    for (std::uint64_t r = std::max(first, next); r < end && r <= lines; ++r) {
      for (const char c : file->read(static_cast<std::int64_t>(r))) {
        if (c >= 'a' && c <= 'z') word += static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z') word += c;
        else end_word();
      }
      end_word();
    }
    next = std::max(next, end);
  }
}

Lexicon::Id Lexicon::best(const std::vector<Id>& ids) const {
  Id best = LexiconTable::kNone;
  for (const Id w : ids) {
    if (w >= table_.words()) continue;
    if (best == LexiconTable::kNone) {
      best = w;
      continue;
    }
    const auto cw = table_.phrases_with(w), cb = table_.phrases_with(best);
    const auto tw = table_.word(w), tb = table_.word(best);
    if (cw != cb ? cw > cb : tw.size() != tb.size() ? tw.size() < tb.size() : tw < tb) best = w;
  }
  return best;
}

std::optional<WordMatch> Lexicon::resolve(std::string_view word) {
  if (word.empty()) return std::nullopt;
  const std::string stem = stemmer_.stem(word);
  if (const Id group = table_.find_stem(stem); group != LexiconTable::kNone) {
    const Id w = best(table_.members(group));
    if (w == LexiconTable::kNone) return std::nullopt;
    return WordMatch{std::string(table_.word(w)), WordHow::kStem};
  }
  if (word.size() < kShortestSlip || in_text(word)) return std::nullopt;

  std::vector<Id> close = table_.words_near_form(word);
  if (stem.size() >= kShortestSlip)
    for (const Id s : table_.stems_near(stem)) {
      const auto members = table_.members(s);
      close.insert(close.end(), members.begin(), members.end());
    }
  if (close.empty()) return std::nullopt;
  // One group only: words of different stems that close make it a guess,
  // unless the topics use one of them far more than any other (CHNAGE is
  // CHANGE, which thousands of topics use, rather than CHAGE, a name).
  Id group = table_.stem_of(close.front());
  for (const Id w : close)
    if (table_.stem_of(w) != group) {
      group = dominant_group(close);
      if (group == LexiconTable::kNone) return std::nullopt;
      std::erase_if(close, [&](Id c) { return table_.stem_of(c) != group; });
      break;
    }
  const Id w = best(close);
  if (w == LexiconTable::kNone) return std::nullopt;
  return WordMatch{std::string(table_.word(w)), WordHow::kTypo};
}

Lexicon::Id Lexicon::dominant_group(const std::vector<Id>& close) const {
  if (!text_) return LexiconTable::kNone;
  // Each group's most used word, by the topics holding it.
  std::vector<std::pair<Id, std::uint32_t>> groups;
  for (const Id w : close) {
    const Id g = table_.stem_of(w);
    const std::uint32_t n = text_->find(fold_plural(table_.word(w))).count;
    const auto at = std::find_if(groups.begin(), groups.end(), [g](const auto& x) { return x.first == g; });
    if (at == groups.end()) groups.emplace_back(g, n);
    else at->second = std::max(at->second, n);
  }
  std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return groups[0].second >= kSlipDominance * std::max<std::uint32_t>(groups[1].second, 1) ? groups[0].first
                                                                                        : LexiconTable::kNone;
}

std::uint32_t Lexicon::phrases_with(std::string_view word) const {
  const Id w = table_.find_word(word);
  return w == LexiconTable::kNone ? 0 : table_.phrases_with(w);
}

}  // namespace zem
