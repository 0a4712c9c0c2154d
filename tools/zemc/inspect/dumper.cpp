// The decompiler; see dumper.h. Topics are rebuilt from the phrase records:
// every distinct (first line, line count) is one topic, laid out in line
// order; lines no phrase leads to become topics without phrases, so that a
// database with gaps still round-trips.
#include "dumper.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_set>

#include "core/compiler.h"
#include "platform/cp437.h"
#include "query/default_phrase.h"
#include "text/text_utils.h"
#include "core/scratch_dir.h"
#include "core/source.h"

namespace zemc {

namespace {

std::string utf8(std::string_view cp437) { return zem::cp437_to_utf8(cp437); }

// Cuts the text at spaces. Leading, trailing and repeated spaces yield no empty parts, so "  COPY
// FILE " gives COPY and FILE, and an empty or all-blank text gives an empty list.
std::vector<std::string> split(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    const auto start = i;
    while (i < s.size() && s[i] != ' ') ++i;
    if (i > start) out.emplace_back(s.substr(start, i - start));
  }
  return out;
}

// The phrase as a source would give it: upper case, single spaces; nothing
// when no phrase of the source can say it.
std::optional<std::string> source_phrase(std::string_view key, int& words) {
  const auto parts = split(zem::upcase(key));
  // Set before the refusals below, so the caller has the word count even when it gets nothing
  // back.
  words = static_cast<int>(parts.size());
  if (parts.empty() || words > kMaxPhraseWords) return std::nullopt;
  std::string out;
  for (const auto& w : parts) out += (out.empty() ? "" : " ") + w;
  // The limit is checked on the joined text, so extra spaces in the key do not count against it.
  if (out.size() > kMaxPhraseBytes) return std::nullopt;
  return out;
}

// Compares as unsigned bytes: the CP437 byte 0x84 sorts after Z (0x5A), where a signed char would
// put it before every letter.
bool sorts_before(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// A phrase as source_phrase gives it, with its real word count. The text stays in CP437 and
// becomes UTF-8 only when it is written out.
struct DumpPhrase {
  int words = 0;
  std::string text;
};

// Serves for one run only: run() moves the source and the notes out. It keeps a reference to the
// database, which must outlive it.
class Dumper {
 public:
  explicit Dumper(const DatabaseFiles& db) : db_(db) {}

  // The order matters. collect_phrases() fills topics_ and phrase_words_, which words() and
  // topics() read, and compare_with_build() compiles out_, so it has to come after everything that
  // adds to the source.
  DumpResult run() {
    for (int n = 1; n <= zem::kTopicBase; ++n) file_shape(n);
    out_ += "@# Help source of " + db_.name + ", written by zemc dump.\n";
    default_phrase();
    synonyms();
    collect_phrases();
    words();
    topics();
    compare_with_build();
    return {std::move(out_), std::move(notes_)};
  }

 private:
  void note(std::string n) { notes_.push_back(std::move(n)); }
  std::string file(int n) const { return db_.file_name(n); }

  // Notes a missing file, a partial last record, and keys that repeat or are out of order. Each
  // kind is noted once per file, so a badly damaged index does not flood the notes.
  void file_shape(int n) {
    const auto& f = db_.files[static_cast<std::size_t>(n)];
    if (!f) {
      note(file(n) + " is missing");
      return;
    }
    const auto reclen = n == zem::kTopicBase ? zem::kLineRecLength : zem::kKeyRecLength;
    if (f->size() % reclen != 0) note(file(n) + " ends in a partial record of " + std::to_string(f->size() % reclen) + " bytes");
    // The topic base holds plain lines without keys, so order and duplicates mean nothing there.
    if (n == zem::kTopicBase) return;
    // Order and uniqueness, by the key the searches compare.
    const auto width = n == zem::kSynonyms ? zem::kSynonymPartLength : zem::kKeyTextLength;
    // A set rather than a look at the previous record, because in an unsorted file equal keys need
    // not be neighbours.
    std::unordered_set<std::string> seen;
    bool unsorted_told = false, duplicate_told = false;
    std::string previous;
    for (std::size_t r = 1; r <= db_.records(n); ++r) {
      auto key = key_text(db_.record(n, r), width);
      if (!seen.insert(key).second && !duplicate_told) {
        note(file(n) + " holds the key " + quote_text(key) + " more than once");
        duplicate_told = true;
      }
      // Equal neighbours do not count as unsorted; they are told as duplicates above.
      if (r > 1 && sorts_before(key, previous) && !unsorted_told) {
        note(file(n) + " is not sorted (record " + std::to_string(r) + " sorts before record " + std::to_string(r - 1) + ")");
        unsorted_told = true;
      }
      previous = std::move(key);
    }
  }

  void default_phrase() {
    if (!db_.mk) return;
    const auto item = zem::first_item(*db_.mk);
    int words = 0;
    const auto phrase = source_phrase(item, words);
    // A phrase that cannot be given is kept as an @# line, so the text is still seen in the source
    // although the build will not use it.
    if (!phrase || item.find('"') != std::string::npos) {
      note(db_.mk_name() + " holds " + quote_text(item) + ", which no @default line can give");
      out_ += "@# " + db_.mk_name() + " holds " + quote_text(item) + "\n";
      return;
    }
    // Changes of case or spacing get no note here; compare_with_build() shows them as a difference
    // in the default-phrase file.
    out_ += "\n@default " + utf8(*phrase) + "\n";
  }

  // A record is two fields of kSynonymPartLength bytes, the word and then its replacement. File
  // order is kept.
  void synonyms() {
    if (db_.records(zem::kSynonyms) == 0) return;
    out_ += "\n";
    for (std::size_t r = 1; r <= db_.records(zem::kSynonyms); ++r) {
      const auto* rec = db_.record(zem::kSynonyms, r);
      const auto word = key_text(rec, zem::kSynonymPartLength);
      const auto repl = key_text(rec + zem::kSynonymPartLength, zem::kSynonymPartLength);
      // split() drops a leading space, so " DEL" would pass as one word and lose it; hence the
      // look at front(). The size tests must come first, as they rule out the empty text on which
      // front() is undefined.
      if (split(word).size() != 1 || split(repl).size() != 1 || word.front() == ' ' || repl.front() == ' ') {
        note(file(zem::kSynonyms) + " record " + std::to_string(r) + " (" + quote_text(word) + " to " + quote_text(repl) +
             ") holds spaces no @synonym line can give");
        out_ += "@# synonym " + quote_text(word) + " " + quote_text(repl) + "\n";
        continue;
      }
      out_ += "@synonym " + utf8(word) + " " + utf8(repl) + "\n";
    }
  }

  // Groups the phrases of the four phrase files by the lines they lead to, so that all phrases
  // with the same first line and line count end up on one topic.
  void collect_phrases() {
    for (int n = zem::kAx1; n <= zem::kAx4; ++n) {
      for (std::size_t r = 1; r <= db_.records(n); ++r) {
        const auto* rec = db_.record(n, r);
        const auto key = key_text(rec);
        const auto ref = zem::KeyRec::from(rec).topic();
        int words = 0;
        const auto phrase = source_phrase(key, words);
        // A phrase skipped here does not register its topic. If no other phrase leads to those
        // lines, topics() writes them as a topic without phrases.
        if (!phrase) {
          note(file(n) + " record " + std::to_string(r) + " holds " + quote_text(key) + ", which no @phrase line can give");
          continue;
        }
        if (*phrase != key) note(file(n) + " holds " + quote_text(key) + ", which a source gives as " + quote_text(*phrase));
        // The file number is the word count its phrases should have: a two-word phrase found in
        // file 3 is noted, and kept with its real count of 2.
        if (words != n) note(file(n) + " holds the " + std::to_string(words) + "-word phrase " + quote_text(key));
        for (const auto& w : split(*phrase)) phrase_words_.insert(w);
        // The map orders by first line and then by count, which topics() relies on to walk the
        // base from top to bottom.
        topics_[{ref.first_line, ref.line_count}].push_back({words, *phrase});
      }
    }
  }

  // Writes @word lines only for the listed words that no phrase contains, and notes when a phrase
  // word is absent from the list.
  void words() {
    std::vector<std::string> extra;
    std::unordered_set<std::string> vocabulary;
    for (std::size_t r = 1; r <= db_.records(zem::kWordList); ++r) {
      const auto w = key_text(db_.record(zem::kWordList, r));
      // Repeated words are passed over silently, since file_shape() has already noted that the
      // file holds duplicates.
      if (!vocabulary.insert(w).second || phrase_words_.contains(w)) continue;
      if (w.empty() || w.find(' ') != std::string::npos) {
        note(file(zem::kWordList) + " record " + std::to_string(r) + " holds " + quote_text(w) + ", which no @word line can give");
        continue;
      }
      extra.push_back(zem::upcase(w));
    }
    // One missing word is enough to tell. The set is unordered, so which one is named is not
    // fixed.
    for (const auto& w : phrase_words_)
      if (!vocabulary.contains(w)) {
        note("the phrase word " + quote_text(w) + " is missing from " + file(zem::kWordList));
        break;
      }
    std::string line;
    for (const auto& w : extra) {
      // With 66 bytes in the line a four-letter word still fits (70); with 67 the line is written
      // first. The test for an empty line keeps an overlong word from causing a bare @word.
      if (!line.empty() && line.size() + w.size() > 70) {
        out_ += "@word" + line + "\n";
        line.clear();
      }
      line += " " + utf8(w);
    }
    if (!line.empty()) out_ += "\n@word" + line + "\n";
  }

  // Line n of the topic base (from 1), a partial last record filled with spaces.
  std::string line(std::size_t n) const {
    // There is no check for a missing file: n must lie in 1..line_total(), which is an empty range
    // when the topic base is absent.
    const auto& f = *db_.files[zem::kTopicBase];
    const auto start = (n - 1) * zem::kLineRecLength;
    std::string s(reinterpret_cast<const char*>(f.data()) + start, std::min(zem::kLineRecLength, f.size() - start));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  // Rounds up, so a partial last record counts as a line, unlike in records(): two and a half
  // records make 3 lines.
  std::size_t line_total() const {
    const auto& f = db_.files[zem::kTopicBase];
    return f ? (f->size() + zem::kLineRecLength - 1) / zem::kLineRecLength : 0;
  }

  // Writes one topic; phrases is null for lines that no phrase leads to. A count of 0 gives a
  // topic without text.
  void emit_topic(const std::vector<DumpPhrase>* phrases, std::int64_t first, std::int64_t count) {
    out_ += "\n@topic\n";
    if (phrases) {
      auto sorted = *phrases;
      std::sort(sorted.begin(), sorted.end(), [](const DumpPhrase& a, const DumpPhrase& b) {
        return a.words != b.words ? a.words < b.words : sorts_before(a.text, b.text);
      });
      for (const auto& p : sorted) out_ += "@phrase " + utf8(p.text) + "\n";
    }
    std::string last;
    for (std::int64_t n = first; n < first + count; ++n) {
      last = line(static_cast<std::size_t>(n));
      // A text line that starts with @ gets a second one, so that @FOO is written as @@FOO and not
      // taken for a directive.
      if (last.starts_with('@')) out_ += '@';
      out_ += utf8(last) + "\n";
    }
    // Blank lines at the end of a topic stay only before an explicit @end.
    if (count > 0 && last.empty()) out_ += "@end\n";
  }

  void topics() {
    const auto total = static_cast<std::int64_t>(line_total());
    std::int64_t next = 1;
    auto gap = [&](std::int64_t upto) {
      if (upto <= next) return;
      // No newline at the end: the one that emit_topic() starts with closes this line.
      out_ += "\n@# lines " + std::to_string(next) + " to " + std::to_string(upto - 1) + ": no phrase leads here";
      emit_topic(nullptr, next, upto - next);
      next = upto;
    };
    for (const auto& [key, phrases] : topics_) {
      const auto [first, count] = key;
      // One past the last line, in 64 bits so that a damaged record cannot overflow the sum.
      const std::int64_t end = static_cast<std::int64_t>(first) + count;
      const std::string span = "lines " + std::to_string(first) + " to " + std::to_string(end - 1);
      if (count < 0 || first < 1 || end - 1 > total) {
        note("a topic (" + span + ") lies outside the " + std::to_string(total) + " lines of " + file(zem::kTopicBase));
        // Cuts the topic to the lines that exist: with 10 lines, a topic of 4 lines from 9 gives
        // from = 9 and an end of 11, so 9 and 10 are written. A negative count ends up as no
        // lines. next stays as it was.
        const auto from = std::clamp<std::int64_t>(first, 1, total + 1);
        emit_topic(&phrases, from, std::clamp<std::int64_t>(end, from, total + 1) - from);
        continue;
      }
      if (first < next) {
        note("topics overlap or share lines (" + span + ")");
        emit_topic(&phrases, first, count);  // a copy of the shared lines
        continue;
      }
      gap(first);
      emit_topic(&phrases, first, count);
      next = end;
    }
    gap(total + 1);
  }

  // The final proof: builds the source and compares bytes, which also catches differences that got
  // no note of their own. The text index and the manifest are not compared.
  void compare_with_build() {
    const auto built = build_in_memory(out_);
    if (!built.error.empty()) {
      note("the source does not build: " + built.error);
      return;
    }
    std::string differ;
    // have is either a mapped file or a byte vector, hence the generic parameter. A file absent on
    // both sides counts as the same; one present on only one side differs.
    auto compare = [&](const auto& have, bool want, const std::string& bytes, const std::string& name) {
      const bool same =
          have ? want && std::string_view(reinterpret_cast<const char*>(have->data()), have->size()) == bytes : !want;
      if (!same) differ += (differ.empty() ? "" : ", ") + name;
    };
    for (int n = 1; n <= zem::kTopicBase; ++n)
      compare(db_.files[static_cast<std::size_t>(n)], true, built.bytes[static_cast<std::size_t>(n)], file(n));
    compare(db_.mk, built.has_mk, built.bytes[0], db_.mk_name());
    if (!differ.empty()) note("built from this source, these files would differ: " + differ);
  }

  const DatabaseFiles& db_;
  std::string out_;
  std::vector<std::string> notes_;
  std::map<std::pair<std::int32_t, std::int16_t>, std::vector<DumpPhrase>> topics_;
  std::unordered_set<std::string> phrase_words_;
};

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return std::move(s).str();
}

}  // namespace

DumpResult dump(const DatabaseFiles& db) { return Dumper(db).run(); }

// Despite the name, the files pass through a scratch directory: zem::write_database() writes them
// there and they are read back. Only the first error is kept, and the function returns at the step
// that failed.
BuiltFiles build_in_memory(const std::string& source_text) {
  BuiltFiles out;
  const std::string name = "dump";
  // Hands the text to the parser under a made-up file name; any other path it asks for is answered
  // with nothing.
  const auto parsed = parse_sources(std::span(&name, 1), [&](const std::filesystem::path& p) -> std::optional<std::string> {
    if (p == name) return source_text;
    return std::nullopt;
  });
  if (!parsed.errors.empty()) {
    out.error = format_diagnostic(parsed.errors.front(), "error", parsed.source.files);
    return out;
  }
  const auto compiled = compile(parsed.source);
  if (!compiled.errors.empty()) {
    out.error = format_diagnostic(compiled.errors.front(), "error", parsed.source.files);
    return out;
  }
  ScratchDir dir;
  if (!dir.ok()) {
    out.error = dir.error();
    return out;
  }
  const auto base = dir.path() / "DB";
  if (auto why = zem::write_database(base, compiled.content, compiled.keys); !why.empty()) {
    out.error = why;
    return out;
  }
  // += appends to the file name itself, so DB becomes DB.AX1; /= would make a directory of it.
  for (int n = 1; n <= zem::kTopicBase; ++n) {
    auto p = base;
    p += zem::kExtensions[static_cast<std::size_t>(n)];
    out.bytes[static_cast<std::size_t>(n)] = slurp(p);
  }
  auto mk = base;
  mk += zem::kDefaultPhraseExt;
  // Without a default phrase there is no such file, so has_mk tells a missing file from an empty
  // one.
  out.has_mk = std::filesystem::exists(mk);
  if (out.has_mk) out.bytes[0] = slurp(mk);
  return out;
}

}  // namespace zemc
