// The lexicon's tables: how they are made from a base, and read; see
// lexicon_table.h. Every record is read with memcpy (the tables promise no
// alignment).
#include "query/lexicon_table.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <map>
#include <unordered_map>

#include "query/one_edit.h"
#include "query/raw_value.h"
#include "query/search.h"
#include "query/stemmer.h"

namespace zem {

namespace {

// The replacement half of a synonym record, without trailing spaces, as
// the word filter takes it.
std::string replacement(const KeyRec& rec) {
  // A record with nothing past its first kSynonymPartLength bytes gives an empty string.
  // read_words() keeps empty words out of word_id_, so read_synonyms() then finds no target and
  // drops the record.
  const std::string whole = rec.key_text(kKeyTextLength);
  return whole.size() > kSynonymPartLength ? whole.substr(kSynonymPartLength) : std::string();
}

// The words of a base with what the tables say of them, numbered in the
// order the vocabulary file first names them.
class Gather {
 public:
  // The order matters: synonyms and phrases are looked up in word_id_, which read_words() fills,
  // and build_stems() needs the forms of both the vocabulary and the synonyms.
  Gather(const Database& db, std::vector<TopicRef>* phrase_topics) {
    read_words(db);
    read_synonyms(db);
    count_phrases(db, phrase_topics);
    build_stems();
  }

  std::string bytes() const;

 private:
  using Id = std::uint32_t;

  void read_words(const Database& db) {
    if (const RecordFile* file = db.file(kWordList)) {
      // Records count from 1. Blank and repeated words are skipped, so ids stay dense and each one
      // is an index into words_, counts_ and word_stem_.
      for (int r = 1; r <= db.reccount[kWordList]; ++r) {
        std::string w = read_keyrec(*file, r).key_text();
        if (w.empty() || word_id_.contains(w)) continue;
        // The id is taken before the push, so it equals the index the word is about to get; the
        // map copies the text before it is moved away.
        word_id_.emplace(w, static_cast<Id>(words_.size()));
        words_.push_back(std::move(w));
      }
    }
    counts_.assign(words_.size(), 0);
    // Form number f is word f itself for every f below words_.size(). build_stems() relies on
    // this, so synonym forms may only be added after these.
    for (Id w = 0; w < words_.size(); ++w) forms_.emplace_back(words_[w], w);
  }

  void read_synonyms(const Database& db) {
    const RecordFile* file = db.file(kSynonyms);
    if (file == nullptr) return;
    for (int r = 1; r <= db.reccount[kSynonyms]; ++r) {
      const KeyRec rec = read_keyrec(*file, r);
      std::string form = rec.key_text(kSynonymPartLength);
      // A synonym counts only when its replacement is a vocabulary word in full; the others lead
      // nowhere and are left out of the forms.
      const auto target = word_id_.find(replacement(rec));
      if (form.empty() || target == word_id_.end()) continue;
      forms_.emplace_back(std::move(form), target->second);
    }
  }

  void count_phrases(const Database& db, std::vector<TopicRef>* phrase_topics) {
    // A vocabulary word may hold spaces (a synonym's replacement can): it is
    // then a run of several pieces of a phrase.
    std::size_t longest = 1;
    // A word with one space spans two pieces, so the longest run worth trying is one more than the
    // largest number of spaces in a word.
    for (const auto& w : words_) longest = std::max<std::size_t>(longest, 1 + static_cast<std::size_t>(std::count(w.begin(), w.end(), ' ')));
    std::vector<Id> seen;  // the words of one phrase, each counted once
    std::vector<std::pair<std::size_t, std::size_t>> pieces;  // start and end of each piece
    std::string piece;
    for (int n = kAx1; n <= kAx4; ++n) {
      const RecordFile* file = db.file(n);
      if (file == nullptr) continue;
      for (int r = 1; r <= db.reccount[static_cast<std::size_t>(n)]; ++r) {
        const KeyRec rec = read_keyrec(*file, r);
        // Pushed for each record, repeats included, whether or not the phrase holds a vocabulary
        // word.
        if (phrase_topics) phrase_topics->push_back(rec.topic());
        std::string_view key(reinterpret_cast<const char*>(rec.bytes.data()), kKeyTextLength);
        // For a key of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0: the key
        // becomes empty. It still counts as a phrase but matches no word.
        key = key.substr(0, key.find_last_not_of(' ') + 1);
        ++phrases_;
        pieces.clear();
        // COPY FILE gives the pieces (0,4) and (5,9). Two spaces in a row leave an empty piece
        // between them, which matches nothing by itself.
        for (std::size_t start = 0;;) {
          const auto space = std::min(key.find(' ', start), key.size());
          pieces.emplace_back(start, space);
          if (space == key.size()) break;
          start = space + 1;
        }
        seen.clear();
        // Tries each run of neighbouring pieces: with longest at 2, COPY FILE is looked up as
        // COPY, FILE and COPY FILE. Writing the bound as i + length keeps it from wrapping when
        // the phrase has fewer pieces than the run.
        for (std::size_t length = 1; length <= longest; ++length)
          for (std::size_t i = 0; i + length <= pieces.size(); ++i) {
            const auto from = pieces[i].first;
            piece.assign(key.substr(from, pieces[i + length - 1].second - from));
            const auto word = word_id_.find(piece);
            // A word that comes twice in a phrase adds one to its count, since the count is of
            // phrases and not of occurrences.
            if (word == word_id_.end() || std::find(seen.begin(), seen.end(), word->second) != seen.end()) continue;
            seen.push_back(word->second);
            ++counts_[word->second];
          }
      }
    }
  }

  void build_stems() {
    Stemmer stemmer;
    word_stem_.resize(words_.size());
    for (std::size_t f = 0; f < forms_.size(); ++f) {
      // A new stem takes the next free id, which is also its index in stem_words_; the group is
      // added right below to keep the two in step.
      const auto [it, fresh] = stem_id_.try_emplace(stemmer.stem(forms_[f].first), static_cast<Id>(stem_words_.size()));
      if (fresh) stem_words_.emplace_back();
      auto& group = stem_words_[it->second];
      const Id target = forms_[f].second;
      // Several forms of one stem can lead to the same word, for instance a word and its own
      // synonym, so the target is added only when it is not there yet.
      if (std::find(group.begin(), group.end(), target) == group.end()) group.push_back(target);
      if (f < words_.size()) word_stem_[f] = it->second;  // the words come first among the forms
    }
  }

  std::vector<std::string> words_;  // by id
  std::unordered_map<std::string, Id> word_id_;
  std::vector<std::uint32_t> counts_;                  // phrases holding each word
  std::vector<Id> word_stem_;                          // each word's stem
  std::vector<std::pair<std::string, Id>> forms_;      // form, the word it leads to
  std::map<std::string, Id> stem_id_;                  // stem, its id
  std::vector<std::vector<Id>> stem_words_;            // the words each stem's forms lead to
  std::uint32_t phrases_ = 0;
};

std::string Gather::bytes() const {
  // Numbers in the tables: words and stems in their sorted order.
  std::vector<Id> order(words_.size());
  // order maps a place in the sort to an id, number maps an id back to its place. With PRINT,
  // COPY, FILE read in that order, order is {1,2,0} and number is {2,0,1}.
  for (Id w = 0; w < order.size(); ++w) order[w] = w;
  std::sort(order.begin(), order.end(), [this](Id a, Id b) { return words_[a] < words_[b]; });
  std::vector<Id> number(words_.size());
  for (Id n = 0; n < order.size(); ++n) number[order[n]] = n;
  std::vector<Id> stem_number(stem_words_.size());
  Id next = 0;
  // stem_id_ is an ordered map, so walking it hands out numbers in sorted order. The stem records
  // below are written by the same walk and land at those numbers.
  for (const auto& [stem, id] : stem_id_) stem_number[id] = next++;

  // Refs are handed out while the records are written, so the pool's size and bytes may be taken
  // only after the last call of ref.
  StringPoolWriter pool;
  const auto ref = [&pool](std::string_view s) { return pool.ref(s); };
  std::array<bool, 256> used{};
  const auto use = [&used](std::string_view s) {
    for (const char c : s) used[static_cast<std::uint8_t>(c)] = true;
  };

  std::string words, forms, stems, members;
  for (const Id w : order) {
    append_raw(words, ref(words_[w]));
    append_raw(words, counts_[w]);
    append_raw(words, stem_number[word_stem_[w]]);
  }
  std::vector<std::pair<std::string_view, Id>> sorted_forms;
  // These views point into forms_, which must not change while they are in use.
  for (const auto& [form, target] : forms_) sorted_forms.emplace_back(form, number[target]);
  std::sort(sorted_forms.begin(), sorted_forms.end());
  // Only pairs equal in both form and word are merged. A form leading to two words keeps two
  // records, which words_near_form() reads as a range.
  sorted_forms.erase(std::unique(sorted_forms.begin(), sorted_forms.end()), sorted_forms.end());
  for (const auto& [form, target] : sorted_forms) {
    append_raw(forms, ref(form));
    append_raw(forms, target);
    use(form);
  }
  std::uint32_t member_count = 0;
  for (const auto& [stem, id] : stem_id_) {
    std::vector<Id> group;
    for (const Id w : stem_words_[id]) group.push_back(number[w]);
    std::sort(group.begin(), group.end());
    append_raw(stems, ref(stem));
    // The running total is the index of this stem's first member: groups of 2 and 1 words start at
    // 0 and 2, and leave a total of 3.
    append_raw(stems, member_count);
    append_raw(stems, static_cast<std::uint32_t>(group.size()));
    for (const Id w : group) append_raw(members, w);
    member_count += static_cast<std::uint32_t>(group.size());
    use(stem);
  }

  // The magic takes 8 bytes, the six numbers 24 and the bitmap 32, which makes up kLexHeaderSize.
  // The fields must keep the order in which LexiconTable::from() reads them.
  std::string out(kLexiconMagic);
  append_raw(out, phrases_);
  append_raw(out, static_cast<std::uint32_t>(words_.size()));
  append_raw(out, static_cast<std::uint32_t>(sorted_forms.size()));
  append_raw(out, static_cast<std::uint32_t>(stem_id_.size()));
  append_raw(out, member_count);
  append_raw(out, static_cast<std::uint32_t>(pool.bytes().size()));
  for (std::size_t b = 0; b < used.size(); b += 8) {
    std::uint8_t bits = 0;
    // Byte value 65 (A) sets bit 1 of bitmap byte 8, the same place from() tests with b / 8 and b
    // % 8.
    for (std::size_t i = 0; i < 8; ++i) bits = static_cast<std::uint8_t>(bits | (used[b + i] ? 1u << i : 0u));
    out += static_cast<char>(bits);
  }
  // The offsets of the tables are stored nowhere: from() derives them from the counts, so this
  // order must match its section calls.
  out += words;
  out += forms;
  out += stems;
  out += members;
  out += pool.bytes();
  return out;
}

}  // namespace

std::string lexicon_table_bytes(const Database& db, std::vector<TopicRef>* phrase_topics) {
  return Gather(db, phrase_topics).bytes();
}

std::optional<LexiconTable> LexiconTable::from(std::span<const std::uint8_t> bytes, std::string& why) {
  // The size is checked first because the magic and the header fields are read without further
  // checks.
  if (bytes.size() < kLexHeaderSize) {
    why = "has a word list that is cut short";
    return std::nullopt;
  }
  if (std::memcmp(bytes.data(), kLexiconMagic.data(), kLexiconMagic.size()) != 0) {
    why = "has no word list where it says";
    return std::nullopt;
  }
  LexiconTable t;
  // Only the span is kept, so every later lookup reads the caller's memory.
  t.bytes_ = bytes;
  const std::uint8_t* h = bytes.data();
  t.phrases_ = read_raw<std::uint32_t>(h + 8);
  t.word_count_ = read_raw<std::uint32_t>(h + 12);
  t.form_count_ = read_raw<std::uint32_t>(h + 16);
  t.stem_count_ = read_raw<std::uint32_t>(h + 20);
  t.member_count_ = read_raw<std::uint32_t>(h + 24);
  t.strings_size_ = read_raw<std::uint32_t>(h + 28);
  for (std::size_t b = 0; b < 256; ++b)
    if (h[32 + b / 8] & (1u << (b % 8))) t.alphabet_.push_back(static_cast<char>(b));
  // 64-bit sums of 32-bit counts cannot overflow.
  std::uint64_t at = kLexHeaderSize;
  // Gives a table its start and moves on by its length. An offset too large for size_t would be
  // cut here, but the total would then differ from bytes.size() and the tables be refused.
  const auto section = [&at](std::size_t& where, std::uint64_t count, std::size_t size) {
    where = static_cast<std::size_t>(at);
    at += count * size;
  };
  section(t.words_at_, t.word_count_, kLexWordSize);
  section(t.forms_at_, t.form_count_, kLexFormSize);
  section(t.stems_at_, t.stem_count_, kLexStemSize);
  section(t.members_at_, t.member_count_, kLexMemberSize);
  section(t.strings_at_, t.strings_size_, 1);
  // Must match to the byte. With 2 words, 3 forms, 2 stems, 3 members and 40 string bytes the size
  // has to be 64 + 24 + 24 + 24 + 12 + 40 = 188.
  if (at != bytes.size()) {
    why = "has a word list whose tables do not fill it";
    return std::nullopt;
  }
  return t;
}

// Does not check n: callers keep it below the table's count. n is widened before the
// multiplication so that the product is not formed in 32 bits.
std::uint32_t LexiconTable::u32(std::size_t at, std::uint32_t n, std::size_t size, std::size_t field) const {
  return read_raw<std::uint32_t>(bytes_.data() + at + std::size_t{n} * size + field);
}

StringPool LexiconTable::strings() const { return {bytes_.data() + strings_at_, strings_size_}; }
bool LexiconTable::string_ok(std::uint32_t ref) const { return strings().ok(ref); }
std::string_view LexiconTable::string_at(std::uint32_t ref) const { return strings().at(ref); }

std::string_view LexiconTable::word(std::uint32_t n) const {
  // The check on n lets a caller pass kNone or a number from a damaged record and get an empty
  // text back.
  return n < word_count_ ? string_at(u32(words_at_, n, kLexWordSize, 0)) : std::string_view();
}
std::uint32_t LexiconTable::phrases_with(std::uint32_t n) const {
  return n < word_count_ ? u32(words_at_, n, kLexWordSize, 4) : 0;
}
std::uint32_t LexiconTable::stem_of(std::uint32_t n) const {
  return n < word_count_ ? u32(words_at_, n, kLexWordSize, 8) : kNone;
}
// Unlike word(), form() and stem() take n unchecked; the callers here stay below the count.
std::string_view LexiconTable::form(std::uint32_t n) const { return string_at(u32(forms_at_, n, kLexFormSize, 0)); }
std::string_view LexiconTable::stem(std::uint32_t n) const { return string_at(u32(stems_at_, n, kLexStemSize, 0)); }

// A binary search for the first record not less than `text`, then a walk over its equals. Among A,
// B, B, C the text B gives {1,3}; a text that is absent gives an empty range. In a table out of
// order it may miss records, but it still ends and stays within count.
template <class TextOf>
std::pair<std::uint32_t, std::uint32_t> LexiconTable::equal_range(std::uint32_t count, std::string_view text,
                                                                  TextOf text_of) const {
  std::uint32_t lo = 0, hi = count;
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    if (text_of(mid) < text)
      lo = mid + 1;
    else
      hi = mid;
  }
  std::uint32_t end = lo;
  while (end < count && text_of(end) == text) ++end;
  return {lo, end};
}

std::uint32_t LexiconTable::find_word(std::string_view text) const {
  const auto [first, end] = equal_range(word_count_, text, [this](std::uint32_t n) { return word(n); });
  return first < end ? first : kNone;
}

std::uint32_t LexiconTable::find_stem(std::string_view text) const {
  const auto [first, end] = equal_range(stem_count_, text, [this](std::uint32_t n) { return stem(n); });
  return first < end ? first : kNone;
}

std::vector<std::uint32_t> LexiconTable::members(std::uint32_t s) const {
  std::vector<std::uint32_t> out;
  if (s >= stem_count_) return out;
  const std::uint32_t first = u32(stems_at_, s, kLexStemSize, 4), count = u32(stems_at_, s, kLexStemSize, 8);
  // Testing `first` beforehand keeps the subtraction from wrapping, and comparing with the
  // difference avoids a sum that could overflow. A damaged range gives no members.
  if (first > member_count_ || count > member_count_ - first) return out;
  // The word numbers go out as stored; word(), phrases_with() and stem_of() check them when they
  // are used.
  for (std::uint32_t m = first; m < first + count; ++m) out.push_back(u32(members_at_, m, kLexMemberSize, 0));
  return out;
}

std::vector<std::uint32_t> LexiconTable::words_near_form(std::string_view text) const {
  std::vector<std::uint32_t> out;
  // The alphabet saves lookups without losing matches, as a byte found in no form or stem cannot
  // complete one. The view is reused for the next variant, so only numbers are kept.
  each_one_edit(text, alphabet_, [&](std::string_view v) {
    const auto [first, end] = equal_range(form_count_, v, [this](std::uint32_t n) { return form(n); });
    for (std::uint32_t f = first; f < end; ++f) out.push_back(u32(forms_at_, f, kLexFormSize, 4));
  });
  // Different edits, or different forms, can lead to the same word; sorting brings the repeats
  // together for unique to drop.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<std::uint32_t> LexiconTable::stems_near(std::string_view text) const {
  std::vector<std::uint32_t> out;
  each_one_edit(text, alphabet_, [&](std::string_view v) {
    // Stems are stored once each, so a single number is enough where forms need a range.
    if (const std::uint32_t s = find_stem(v); s != kNone) out.push_back(s);
  });
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::optional<std::string> LexiconTable::verify() const {
  std::bitset<256> alphabet;
  for (const char c : alphabet_) alphabet.set(static_cast<std::uint8_t>(c));
  // Forms and stems must keep to the alphabet, since the near searches replace and insert only its
  // bytes and could otherwise miss a match.
  const auto spelled = [&alphabet](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [&](char c) { return alphabet.test(static_cast<std::uint8_t>(c)); });
  };
  for (std::uint32_t n = 0; n < word_count_; ++n) {
    const std::string at = "word " + std::to_string(n + 1);
    // The ref is checked before the text is read, in this loop and the two after it. Messages
    // count records from 1.
    if (!string_ok(u32(words_at_, n, kLexWordSize, 0))) return at + " is outside the file";
    if (word(n).empty()) return at + " is empty";
    // Refusing equality as well catches repeated words; find_word() relies on the order.
    if (n > 0 && word(n) <= word(n - 1)) return at + " (" + std::string(word(n)) + ") is out of order";
    if (stem_of(n) >= stem_count_) return at + " (" + std::string(word(n)) + ") has no stem";
  }
  for (std::uint32_t n = 0; n < form_count_; ++n) {
    const std::string at = "word form " + std::to_string(n + 1);
    if (!string_ok(u32(forms_at_, n, kLexFormSize, 0))) return at + " is outside the file";
    const std::uint32_t target = u32(forms_at_, n, kLexFormSize, 4);
    if (target >= word_count_) return at + " (" + std::string(form(n)) + ") leads to no word";
    // Compares form and word together: (B,3) then (B,5) is in order, while (B,3) twice is not.
    if (n > 0 && std::pair(form(n), target) <= std::pair(form(n - 1), u32(forms_at_, n - 1, kLexFormSize, 4)))
      return at + " (" + std::string(form(n)) + ") is out of order";
    if (!spelled(form(n))) return at + " (" + std::string(form(n)) + ") has a character the list says none has";
  }
  std::uint32_t next = 0;  // members follow one another, stem by stem
  for (std::uint32_t n = 0; n < stem_count_; ++n) {
    const std::string at = "stem " + std::to_string(n + 1);
    if (!string_ok(u32(stems_at_, n, kLexStemSize, 0))) return at + " is outside the file";
    if (n > 0 && stem(n) <= stem(n - 1)) return at + " (" + std::string(stem(n)) + ") is out of order";
    if (!spelled(stem(n))) return at + " (" + std::string(stem(n)) + ") has a character the list says none has";
    const std::uint32_t first = u32(stems_at_, n, kLexStemSize, 4), count = u32(stems_at_, n, kLexStemSize, 8);
    // `next` never exceeds member_count_, so once `first` equals it the subtraction cannot wrap. A
    // count of 0 is wrong because each stem comes from at least one form, which leads to a word.
    if (first != next || count == 0 || count > member_count_ - first)
      return at + " (" + std::string(stem(n)) + ") has words that are not its own";
    for (const std::uint32_t w : members(n))
      if (w >= word_count_) return at + " (" + std::string(stem(n)) + ") leads to no word";
    next = first + count;
  }
  // Members left after the last stem: with 7 members and `next` at 5, the message names member 6
  // and on.
  if (next != member_count_) return "stem members " + std::to_string(next + 1) + " and on belong to no stem";
  return std::nullopt;
}

}  // namespace zem
