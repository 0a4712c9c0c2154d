// The database checks; see checker.h. The key files are opened and counted
// as zem opens them, and every search is zem's own keyfind or synfind over
// those counts.
#include "checker.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>

#include "core/diagnostic.h"
#include "core/links.h"
#include "core/word_forms.h"
#include "platform/program_link.h"
#include "query/default_phrase.h"
#include "query/open_base.h"
#include "query/permute.h"
#include "query/search.h"
#include "query/lexicon_table.h"
#include "query/text_index.h"

namespace zemc {

namespace {

constexpr std::string_view kIndexName[] = {"", "one-word", "two-word", "three-word", "four-word"};

// What a shell would take as more than a word of text.
constexpr std::string_view kShellCharacters = ";&<>$`'\"*?()[]{}~#!\n";

// Long lists of one kind are cut short after this many lines.
constexpr int kShownPerKind = 10;


class Checker {
 public:
  explicit Checker(const DatabaseFiles& db) : files_(db) {}

  std::vector<std::string> run() {
    open();
    for (int n = 1; n <= zem::kSynonyms; ++n)
      if (searchable_[static_cast<std::size_t>(n)]) order_and_duplicates(n);
    for (int n = zem::kAx1; n <= zem::kAx4; ++n)
      if (searchable_[static_cast<std::size_t>(n)]) phrases(n);
    if (searchable_[zem::kSynonyms] && searchable_[zem::kWordList]) synonyms();
    if (searchable_[zem::kWordList]) word_forms();
    links();
    default_phrase();
    text_index();
    manifest();
    flush_counts();
    return std::move(findings_);
  }

 private:
  std::string file(int n) const { return files_.file_name(n); }
  void find(std::string f) { findings_.push_back(std::move(f)); }

  // Findings of a kind that may repeat thousands of times: the first few
  // are told, the rest counted.
  void find_limited(const std::string& kind, std::string f) {
    if (++kind_count_[kind] <= kShownPerKind) find(std::move(f));
  }
  void flush_counts() {
    for (const auto& [kind, count] : kind_count_)
      if (count > kShownPerKind) find("... and " + with_commas(count - kShownPerKind) + " more: " + kind);
  }

  void open() {
    open_files();
    zem::index_keys(db_);
  }

  void open_files() {
    const auto faults = zem::open_record_files(zem::DosFiles(), files_.name, db_);
    for (int n = 1; n <= zem::kTopicBase; ++n) {
      const auto& bytes = files_.files[static_cast<std::size_t>(n)];
      if (!bytes) {
        const auto& why = files_.why[static_cast<std::size_t>(n)];
        find(file(n) + ": " + (why.empty() ? "missing" : why) + " (zem will not start)");
        continue;
      }
      const auto reclen = n == zem::kTopicBase ? zem::kLineRecLength : zem::kKeyRecLength;
      const auto count = zem::record_count(bytes->size(), reclen);
      if (bytes->size() % reclen != 0)
        find(file(n) + ": " + with_commas(bytes->size()) + " bytes is not a whole number of " + std::to_string(reclen) +
             (n == zem::kTopicBase ? "-byte lines (the last line is partial)"
                                   : "-byte records (zem counts " + with_commas(count) + ")"));
      if (n == zem::kTopicBase) {
        lines_ = (bytes->size() + reclen - 1) / reclen;
        continue;
      }
      const auto fault = faults[static_cast<std::size_t>(n)];
      if (fault == zem::FileFault::kTooManyRecords)
        find(file(n) + ": " + with_commas(count) + " records, more than the " + with_commas(zem::kMaxRecords) +
             " zem can count (zem will not start)");
      searchable_[static_cast<std::size_t>(n)] = fault == zem::FileFault::kNone;
    }
  }

  bool keyfind(int file_no, const std::string& key) {
    return searchable_[static_cast<std::size_t>(file_no)] && zem::keyfind(search_, db_, key, file_no);
  }

  bool in_vocabulary(const std::string& word) {
    const auto [it, fresh] = vocabulary_.emplace(word, false);
    if (fresh) it->second = keyfind(zem::kWordList, word);
    return it->second;
  }

  // Every key must be found by the search zem runs; a key that is not
  // shows the file is out of order. Keys must also be unique.
  void order_and_duplicates(int n) {
    const auto width = n == zem::kSynonyms ? zem::kSynonymPartLength : zem::kKeyTextLength;
    std::unordered_map<std::string, std::size_t> first_record;
    for (std::size_t r = 1; r <= files_.records(n); ++r) {
      const auto key = key_text(files_.record(n, r), width);
      const auto [it, fresh] = first_record.emplace(key, r);
      if (!fresh) {
        find_limited("duplicate keys in " + file(n), file(n) + ": records " + std::to_string(it->second) + " and " +
                                                             std::to_string(r) + " have the same key " + quote_text(key));
        continue;
      }
      const bool found = n == zem::kSynonyms ? zem::synfind(search_, db_, key) : keyfind(n, key);
      if (!found)
        find_limited("keys of " + file(n) + " the search cannot find",
                     file(n) + ": record " + std::to_string(r) + ": the search cannot find the key " + quote_text(key) +
                         " (the file is out of order)");
    }
  }

  void phrases(int n) {
    for (std::size_t r = 1; r <= files_.records(n); ++r) {
      const auto* rec = files_.record(n, r);
      const auto key = key_text(rec);
      const auto ref = zem::KeyRec::from(rec).topic();
      const std::string at = file(n) + ": record " + std::to_string(r) + ": the phrase " + quote_text(key);
      const std::int64_t last = static_cast<std::int64_t>(ref.first_line) + ref.line_count - 1;
      if (ref.first_line == 0 && ref.line_count == 0)
        find_limited("phrases that lead to no topic",
                     at + " leads to line 0 and no lines: it opens an empty window, as no topic of a build does");
      if (ref.line_count < 0 || (ref.line_count > 0 && (ref.first_line < 1 || last > static_cast<std::int64_t>(lines_))))
        find_limited("topics outside the topic base", at + " leads to lines " + std::to_string(ref.first_line) + " to " +
                                                          std::to_string(last) + ", outside the " + with_commas(lines_) +
                                                          " lines of " + file(zem::kTopicBase));
      // A typed question reaches the phrase only through n vocabulary
      // words joined by single spaces.
      std::vector<std::string> words;
      std::size_t start = 0;
      while (true) {
        const auto end = key.find(' ', start);
        words.push_back(key.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
      }
      if (static_cast<int>(words.size()) != n) {
        find_limited("phrases in the wrong index",
                     at + " has " + std::to_string(words.size()) + " words, but stands in the " +
                         std::string(kIndexName[n]) + " index: no typed question reaches it");
        continue;
      }
      if (!searchable_[zem::kWordList]) continue;  // told already: the vocabulary cannot be searched
      if (n == 1) one_word_phrases_.insert(key);
      for (const auto& w : words) {
        if (in_vocabulary(w)) {
          phrase_words_.insert(w);
          continue;
        }
        find_limited("phrases with words missing from the vocabulary",
                     at + " has the word " + quote_text(w) + ", which is not in " + file(zem::kWordList) +
                         ": no typed question reaches it");
        break;
      }
    }
  }

  void synonyms() {
    for (std::size_t r = 1; r <= files_.records(zem::kSynonyms); ++r) {
      const auto* rec = files_.record(zem::kSynonyms, r);
      const auto word = key_text(rec, zem::kSynonymPartLength);
      const auto repl = key_text(rec + zem::kSynonymPartLength, zem::kSynonymPartLength);
      if (!in_vocabulary(repl))
        find_limited("synonyms replaced by unknown words",
                     file(zem::kSynonyms) + ": record " + std::to_string(r) + ": " + quote_text(word) + " is replaced by " +
                         quote_text(repl) + ", which is not in " + file(zem::kWordList) +
                         ": questions lose the word");
    }
  }

  void word_forms() {
    std::vector<std::string> words;
    for (std::size_t r = 1; r <= files_.records(zem::kWordList); ++r)
      words.push_back(key_text(files_.record(zem::kWordList, r)));
    const auto found = forms_of_one_word(
        words, [this](const std::string& w) { return phrase_words_.contains(w); },
        [this](const std::string& w) { return one_word_phrases_.contains(w); });
    for (const auto& f : found) {
      std::string others;
      for (const auto& w : f.others) others += (others.empty() ? "" : ", ") + quote_text(w);
      find_limited("words with two forms in the vocabulary",
                   file(zem::kWordList) + ": the phrase word " + quote_text(f.in_phrase) + " and " + others +
                       " are forms of one word: questions find other phrases depending on the form typed "
                       "(keep one form in phrases and make the others its synonyms)");
    }
  }

  void links() {
    const auto& bytes = files_.files[zem::kTopicBase];
    if (!bytes) return;
    std::size_t read_from = 0;
    for (std::size_t n = 1; n <= lines_; ++n) {
      const auto start = (n - 1) * zem::kLineRecLength;
      const std::string_view line(reinterpret_cast<const char*>(bytes->data()) + start,
                                  std::min(zem::kLineRecLength, bytes->size() - start));
      if (start >= read_from + FileBytes::kPassPiece) {  // let go of what is behind
        bytes->done_with(read_from, start);
        read_from = start;
      }
      if (line.find('|') == std::string_view::npos) continue;
      const auto scan = scan_links(line);
      const std::string at = file(zem::kTopicBase) + ": line " + std::to_string(n) + " column ";
      if (scan.stray_bar)
        find_limited("bars that close no link",
                     at + std::to_string(scan.stray_bar) + ": a bar that closes no link (shown as a plain bar)");
      for (const auto& link : scan.links) {
        if (classify_target(link.target) == LinkKind::kProgram) program_link(at + std::to_string(link.column), link.target);
        if (classify_target(link.target) != LinkKind::kPhrase) continue;
        if (single_phrase(link.target)) continue;
        find_limited("links that lead nowhere", at + std::to_string(link.column) + ": the link " + quote_text(link.target) +
                                                    " is in no phrase index (following it ends the viewing)");
      }
    }
  }

  // zem runs a program link's program directly, from the help base's
  // directory or PATH, with the other words as its arguments: text written
  // for a shell does not do what it says, and a program elsewhere is not run.
  void program_link(const std::string& at, const std::string& target) {
    const auto words = zem::command_words(target);
    if (words.empty()) return;
    if (zem::leaves_base_dir(words.front()))
      find_limited("program links outside the help base's directory",
                   at + ": the program link " + quote_text(target) +
                       " names a program outside the help base's directory, which zem does not run");
    if (const auto c = target.find_first_of(kShellCharacters); c != std::string::npos)
      find_limited("program links written for a shell",
                   at + ": the program link " + quote_text(target) + " holds the shell character " +
                       quote_text(target.substr(c, 1)) + ": no shell sees it, the program gets it as it is");
  }

  // The lookup of a followed link or the default phrase: the index by the
  // number of spaces, then the search.
  bool single_phrase(const std::string& phrase) {
    const auto [it, fresh] = phrases_found_.emplace(phrase, false);
    if (!fresh) return it->second;
    const int file_no = zem::pickfile(phrase);
    // An index that cannot be searched has been told already; its links are not.
    it->second = !searchable_[static_cast<std::size_t>(file_no)] || zem::keyfind(search_, db_, phrase, file_no);
    return it->second;
  }

  void default_phrase() {
    if (!files_.mk_why.empty())
      find(files_.mk_name() + ": cannot be read (" + files_.mk_why + "): zem starts without a default phrase");
    if (!files_.mk) return;
    const auto item = zem::first_item(*files_.mk);
    if (item.empty())
      find(files_.mk_name() + ": holds no phrase, so there is no default topic");
    else if (!single_phrase(item))
      find(files_.mk_name() + ": the default phrase " + quote_text(item) + " is in no phrase index");
  }

  // The text index: zem ranks by the phrases alone when it cannot use it,
  // and says so; a topic it names that no longer starts there is stale.
  void text_index() {
    const std::string name = files_.ftx_name();
    if (!files_.ftx_why.empty())
      find(name + ": cannot be read (" + files_.ftx_why + "): zem ranks by the phrases alone");
    if (!files_.ftx) return;
    const auto bytes = files_.ftx->span();
    std::string why;
    const auto index = bytes.size() > zem::kTextIndexMaxBytes
                           ? std::nullopt
                           : zem::TextIndex::from(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), why);
    if (!index) {
      find(name + ": " + (why.empty() ? "is too large" : why) + ": zem ranks by the phrases alone");
      return;
    }
    if (const auto bad = index->verify()) {
      find(name + ": " + *bad + ": zem's answers by the text may be wrong");
      return;
    }
    // The words the ranked search reads from the index are those of the
    // base's own phrases, vocabulary and synonyms, as zem would build them.
    if (const auto words = index->lexicon();
        !words.empty() && !std::ranges::equal(words, zem::lexicon_table_bytes(db_), [](std::uint8_t a, char b) {
          return a == static_cast<std::uint8_t>(b);
        }))
      find(name + ": its word list is not that of the phrases, vocabulary and synonyms of " + files_.name +
           ": zem's answers by the text may be wrong");
    for (std::uint32_t n = 0; n < index->topics(); ++n) {
      const zem::TopicRef t = index->topic(n).topic;
      if (static_cast<std::size_t>(t.first_line) + static_cast<std::size_t>(t.line_count) - 1 > lines_)
        find_limited("text index topics past the topic base",
                     name + ": topic " + std::to_string(n + 1) + " lies past the end of " + file(zem::kTopicBase));
    }
  }

  // The manifest zemc build wrote last: each file it lists must have the
  // size and CRC-32 it gives, or the base is mixed from two builds, cut
  // short or changed since. A size that differs keeps zem from starting.
  void manifest() {
    const std::string sum = files_.sum_name();
    if (!files_.sum_why.empty()) find(sum + ": cannot be read (" + files_.sum_why + "): zem will not start");
    if (!files_.sum) return;
    std::string why;
    const auto m = files_.sum->size() > zem::kManifestRead ? std::nullopt : zem::parse_manifest(*files_.sum, why);
    if (!m) {
      find(sum + ": " + (why.empty() ? "too large to be a manifest" : why) + " (zem will not start)");
      return;
    }
    for (const auto& e : m->entries) {
      const FileBytes* bytes = nullptr;
      std::optional<FileBytes> mk;
      if (e.ext == zem::kDefaultPhraseExt && files_.mk) bytes = &mk.emplace(*files_.mk);
      if (e.ext == zem::kTextIndexExt && files_.ftx) bytes = &*files_.ftx;
      for (int n = 1; n <= zem::kTopicBase; ++n)
        if (e.ext == zem::kExtensions[static_cast<std::size_t>(n)] && files_.files[static_cast<std::size_t>(n)])
          bytes = &*files_.files[static_cast<std::size_t>(n)];
      const std::string file = files_.name + e.ext;
      // zem starts without its text index, and ranks by the phrases alone.
      const std::string effect = e.ext == zem::kTextIndexExt ? "zem ranks by the phrases alone" : "zem will not start";
      if (!bytes) {
        find(file + ": missing, though " + sum + " lists it (" + effect + ")");
        continue;
      }
      const auto size = bytes->size();
      const auto crc = bytes->crc32();
      if (size == e.size && crc == e.crc) continue;
      find(file + ": " + with_commas(size) + " bytes, CRC-32 " + hex(crc) + ", where " + sum +
           " says " + with_commas(e.size) + " bytes, CRC-32 " + hex(e.crc) +
           ": mixed from two builds, or changed since the build" + (size != e.size ? " (" + effect + ")" : ""));
    }
    if (files_.mk && !m->find(zem::kDefaultPhraseExt))
      find(files_.mk_name() + ": not listed in " + sum + " (left from another build?)");
    if (files_.ftx && !m->find(zem::kTextIndexExt))
      find(files_.ftx_name() + ": not listed in " + sum + " (left from another build?)");
  }

  static std::string hex(std::uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
  }

  const DatabaseFiles& files_;
  zem::Database db_;
  zem::SearchState search_;
  std::array<bool, 8> searchable_{};
  std::size_t lines_ = 0;
  std::vector<std::string> findings_;
  std::map<std::string, int> kind_count_;
  std::unordered_map<std::string, bool> vocabulary_;
  std::unordered_map<std::string, bool> phrases_found_;
  std::set<std::string> phrase_words_;  // vocabulary words that phrases hold
  std::set<std::string> one_word_phrases_;
};

}  // namespace

std::vector<std::string> check(const DatabaseFiles& db) { return Checker(db).run(); }

}  // namespace zemc
