// The lexicon of the ranked search; see lexicon.h. Everything is read with
// the searches' own record reader, so a record the searches would read as
// spaces reads so here too.
#include "query/lexicon.h"

#include <algorithm>

#include "query/search.h"
#include "query/word_rules.h"

namespace zem {

namespace {

// The replacement half of a synonym record, without trailing spaces, as
// the word filter takes it.
std::string replacement(const KeyRec& rec) {
  const std::string whole = rec.key_text(kKeyTextLength);
  return whole.size() > kSynonymPartLength ? whole.substr(kSynonymPartLength) : std::string();
}

}  // namespace

Lexicon::Lexicon(const Database& db, const TextIndex* text) : text_(text) {
  read_words(db);
  read_synonyms(db);
  count_phrases(db);
  build_stems();
  if (!text_) read_text(db);
  topic_lines_ = {};
}

bool Lexicon::in_text(std::string_view word) const {
  if (!text_) return text_words_.contains(word);
  // The index holds terms: common words are left out of it, and plurals
  // are folded.
  return is_stop_word(word) || text_->has(fold_plural(word));
}

void Lexicon::read_words(const Database& db) {
  if (const RecordFile* file = db.file(kWordList)) {
    for (int r = 1; r <= db.reccount[kWordList]; ++r) {
      std::string w = read_keyrec(*file, r).key_text();
      if (w.empty() || word_id_.contains(w)) continue;
      word_id_.emplace(w, static_cast<Id>(words_.size()));
      words_.push_back(std::move(w));
    }
  }
  counts_.assign(words_.size(), 0);
  forms_ = words_;
  form_target_.resize(words_.size());
  for (Id w = 0; w < words_.size(); ++w) form_target_[w] = w;
}

void Lexicon::read_synonyms(const Database& db) {
  const RecordFile* file = db.file(kSynonyms);
  if (file == nullptr) return;
  for (int r = 1; r <= db.reccount[kSynonyms]; ++r) {
    const KeyRec rec = read_keyrec(*file, r);
    std::string form = rec.key_text(kSynonymPartLength);
    const auto target = word_id_.find(std::string_view(replacement(rec)));
    if (form.empty() || target == word_id_.end()) continue;
    forms_.push_back(std::move(form));
    form_target_.push_back(target->second);
  }
}

void Lexicon::count_phrases(const Database& db) {
  // A vocabulary word may hold spaces (a synonym's replacement can): it is
  // then a run of several pieces of a phrase.
  std::size_t longest = 1;
  for (const auto& w : words_) {
    std::size_t pieces = 1;
    for (const char c : w) pieces += c == ' ';
    longest = std::max(longest, pieces);
  }
  std::vector<Id> seen;  // the words of one phrase, each counted once
  std::vector<std::pair<std::size_t, std::size_t>> pieces;  // start and end of each piece
  for (int n = kAx1; n <= kAx4; ++n) {
    const RecordFile* file = db.file(n);
    if (file == nullptr) continue;
    for (int r = 1; r <= db.reccount[static_cast<std::size_t>(n)]; ++r) {
      const KeyRec rec = read_keyrec(*file, r);
      if (const TopicRef t = rec.topic(); t.first_line > 0 && t.line_count > 0)
        topic_lines_.emplace_back(t.first_line, static_cast<std::uint64_t>(t.first_line) + static_cast<std::uint16_t>(t.line_count));
      std::string_view key(reinterpret_cast<const char*>(rec.bytes.data()), kKeyTextLength);
      key = key.substr(0, key.find_last_not_of(' ') + 1);
      ++phrases_;
      pieces.clear();
      for (std::size_t start = 0;;) {
        const auto space = std::min(key.find(' ', start), key.size());
        pieces.emplace_back(start, space);
        if (space == key.size()) break;
        start = space + 1;
      }
      seen.clear();
      for (std::size_t length = 1; length <= longest; ++length)
        for (std::size_t i = 0; i + length <= pieces.size(); ++i) {
          const auto from = pieces[i].first;
          const auto word = word_id_.find(key.substr(from, pieces[i + length - 1].second - from));
          if (word == word_id_.end() || std::find(seen.begin(), seen.end(), word->second) != seen.end()) continue;
          seen.push_back(word->second);
          ++counts_[word->second];
        }
    }
  }
}

void Lexicon::build_stems() {
  word_stem_.resize(words_.size());
  for (Id f = 0; f < forms_.size(); ++f) {
    std::string s = stemmer_.stem(forms_[f]);
    auto [it, fresh] = stem_id_.try_emplace(s, static_cast<Id>(stems_.size()));
    if (fresh) {
      stems_.push_back(std::move(s));
      stem_words_.emplace_back();
    }
    const Id sid = it->second;
    auto& group = stem_words_[sid];
    if (std::find(group.begin(), group.end(), form_target_[f]) == group.end()) group.push_back(form_target_[f]);
    if (f < words_.size()) word_stem_[f] = sid;  // the words come first among the forms
  }
}

void Lexicon::read_text(const Database& db) {
  const RecordFile* file = db.file(kTopicBase);
  if (file == nullptr) return;
  // Only the lines some phrase leads to: what is not in a topic is never
  // shown, and a huge or sparse topic base costs only its topics.
  const std::uint64_t lines = (file->size_bytes() + kLineRecLength - 1) / kLineRecLength;
  std::sort(topic_lines_.begin(), topic_lines_.end());
  std::string word;
  const auto end_word = [&] {
    if (word.size() >= kMinTypoLength) text_words_.insert(word);
    word.clear();
  };
  std::uint64_t next = 1;  // the first line not read yet
  for (const auto& [first, end] : topic_lines_) {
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
  topic_lines_ = {};
}

Lexicon::Id Lexicon::best(const std::vector<Id>& ids) const {
  return *std::min_element(ids.begin(), ids.end(), [this](Id a, Id b) {
    if (counts_[a] != counts_[b]) return counts_[a] > counts_[b];
    if (words_[a].size() != words_[b].size()) return words_[a].size() < words_[b].size();
    return words_[a] < words_[b];
  });
}

std::optional<WordMatch> Lexicon::resolve(std::string_view word) {
  if (word.empty()) return std::nullopt;
  const std::string stem = stemmer_.stem(word);
  if (const auto group = stem_id_.find(std::string_view(stem)); group != stem_id_.end())
    return WordMatch{words_[best(stem_words_[group->second])], WordHow::kStem};
  if (word.size() < kMinTypoLength || in_text(word)) return std::nullopt;

  if (!near_forms_) {
    near_forms_.emplace(forms_);
    near_stems_.emplace(stems_);
  }
  std::vector<Id> close;
  for (const Id f : near_forms_->near(word)) close.push_back(form_target_[f]);
  if (stem.size() >= kMinTypoLength)
    for (const Id s : near_stems_->near(stem)) close.insert(close.end(), stem_words_[s].begin(), stem_words_[s].end());
  if (close.empty()) return std::nullopt;
  // One group only: words of different stems that close make it a guess.
  const Id group = word_stem_[close.front()];
  for (const Id w : close)
    if (word_stem_[w] != group) return std::nullopt;
  return WordMatch{words_[best(close)], WordHow::kTypo};
}

std::uint32_t Lexicon::phrases_with(std::string_view word) const {
  const auto it = word_id_.find(word);
  return it == word_id_.end() ? 0 : counts_[it->second];
}

}  // namespace zem
