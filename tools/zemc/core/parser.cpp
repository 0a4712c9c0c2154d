// Reads help sources: directives start with "@" in column 1, every other
// line inside a topic is a text line. See zem-source(5).
#include <fstream>
#include <sstream>

#include "text/printable.h"
#include "text/text_utils.h"
#include "source.h"
#include "utf8_line.h"

namespace zemc {

namespace fs = std::filesystem;

// Builds one HelpSource in a single pass: run starts each given path, include checks and reads a
// file, parse_text cuts it into lines, and parse_line either hands on a directive or adds
// converted text to the newest topic. An @include recurses from the middle of parse_text, so
// topics land in reading order. The topic_ flag tells whether the newest topic still takes lines.
// Once result_.stopped is set, no further line is parsed, no file is read and no error is added.
std::optional<std::string> read_file(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream all;
  // An empty file sets the fail bit of `all`, not of `in`, so it comes back as an empty text and
  // not as unreadable.
  all << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(all).str();
}

namespace {

// Includes deeper than this are a loop the path comparison did not see
// (links to the same file under other names).
constexpr std::size_t kMaxIncludeDepth = 64;

// A byte count as the limits are given: in MiB when it is whole MiB.
std::string amount(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  // 3145728 gives "3 MiB"; 1500000 is not a whole number of MiB and gives "1,500,000 bytes".
  if (bytes % kMiB == 0) return with_commas(bytes / kMiB) + " MiB";
  return with_commas(bytes) + " bytes";
}

struct Token {
  std::string text;
  std::uint32_t column = 0;
};

// Splits at spaces; columns count from first_column.
std::vector<Token> split_words(std::string_view s, std::uint32_t first_column) {
  // "  ab c" with first_column 5 gives "ab" at column 7 and "c" at column 10. Columns are byte
  // offsets, so the text must already be CP437, where a byte is a character.
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size()) break;
    const std::size_t start = i;
    while (i < s.size() && s[i] != ' ') ++i;
    out.push_back({std::string(s.substr(start, i - start)), first_column + static_cast<std::uint32_t>(start)});
  }
  return out;
}

// Good for one run: run() moves the result out at its end. The reader is held by reference and
// must outlive the parser.
class Parser {
 public:
  Parser(const FileReader& reader, ReadLimits limits) : reader_(reader), limits_(limits) {}

  ParseResult run(std::span<const std::string> paths) {
    for (const auto& p : paths) {
      if (result_.stopped) break;
      // The name is registered before the file is read, so that a message about a failed read has
      // a name to show.
      const auto index = add_file(p);
      include(fs::path(p), index, nullptr);
    }
    return std::move(result_);
  }

 private:
  HelpSource& src() { return result_.source; }

  std::uint32_t add_file(std::string name) {
    src().files.push_back(std::move(name));
    return static_cast<std::uint32_t>(src().files.size() - 1);
  }

  void error(Location where, std::string message) {
    if (result_.stopped) return;
    result_.errors.push_back({where, std::move(message)});
    // The error that reaches kMaxErrors is itself kept; only later ones are dropped.
    if (result_.errors.size() >= kMaxErrors) result_.stopped = true;
  }

  // Ends the reading with one error: nothing after it is read.
  void stop(Location where, std::string message) {
    // The message goes in before the flag is set, because error() drops whatever comes once the
    // reading has stopped.
    error(where, std::move(message));
    result_.stopped = true;
  }

  std::string where_text(Location where) const {
    return result_.source.files[where.file] + ":" + std::to_string(where.line);
  }

  // Reads one file; `from` is the @include line that asked for it.
  void include(const fs::path& path, std::uint32_t file, const Location* from) {
    if (result_.stopped) return;
    std::error_code ec;
    fs::path key = fs::absolute(path, ec).lexically_normal();
    if (ec) key = path.lexically_normal();
    // stack_ holds only the files now being read, so including one file twice in a row is allowed
    // and only a file inside itself is refused. A match means the stack is not empty, hence `from`
    // is set: run() passes null only while nothing is open.
    for (const auto& open : stack_) {
      if (open == key) {
        error(*from, "include loop: " + src().files[file] + " is already being read");
        return;
      }
    }
    if (stack_.size() >= kMaxIncludeDepth) {
      error(*from, "includes nested more than " + std::to_string(kMaxIncludeDepth) + " deep (an include loop?)");
      return;
    }
    const Location at = from ? *from : Location{file, 0, 0};
    // Checked before the read, which counts even when it fails: with a limit of 3, the fourth file
    // is not opened.
    if (files_read_ >= limits_.files)
      return stop(at, "the sources read more than " + with_commas(limits_.files) +
                          " files (do files include the same files again and again?)");
    const auto text = reader_(path);
    ++files_read_;
    if (!text) {
      if (from) {
        error(*from, "cannot read " + src().files[file]);
      } else {
        error(at, "cannot read the file");
        result_.unreadable_input = true;
      }
      return;
    }
    // A file included twice counts twice. The sum is checked before the text is parsed, so the
    // file that crosses the limit adds no topics.
    bytes_read_ += text->size();
    if (bytes_read_ > limits_.bytes)
      return stop(at, "the sources come to more than " + amount(limits_.bytes) +
                          " (do files include the same files again and again?)");
    stack_.push_back(key);
    parse_text(*text, path, file);
    stack_.pop_back();
  }

  void parse_text(std::string_view text, const fs::path& path, std::uint32_t file) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    close_topic();
    std::uint32_t line_no = 0;
    std::size_t pos = 0;
    while (pos < text.size() && !result_.stopped) {
      auto end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(pos, end - pos);
      // Stepping past the newline means "a\n" is one line, not two; a last line without a newline
      // is still taken.
      pos = end + 1;
      ++line_no;
      // Lines of blanks become empty here, which the test for text outside a topic, the trimming
      // in close_topic and the tests for missing arguments rely on.
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
      parse_line(line, Location{file, line_no, 1}, path);
    }
    close_topic();
  }

  void parse_line(std::string_view line, Location at, const fs::path& path) {
    if (line.starts_with("@#")) return;
    if (line.starts_with('@') && !line.starts_with("@@")) {
      directive(line, at, path);
      return;
    }
    // "@@x" is stored as "@x"; its text then starts at source column 2, which the conversion
    // errors and line_where take into account.
    const bool escaped = line.starts_with("@@");
    const std::string_view body = escaped ? line.substr(1) : line;
    if (!topic_) {
      // Blank lines between topics are passed over without an error.
      if (!body.empty()) error(at, "text outside a topic (start one with @topic)");
      return;
    }
    std::string cp437;
    cp437.reserve(body.size());
    if (auto bad = to_cp437(body, escaped ? 2 : 1, cp437)) {
      error({at.file, at.line, bad->column}, bad->reason);
      return;
    }
    auto& topic = src().topics.back();
    // Measured after conversion, so a character that takes several bytes in UTF-8 counts as one
    // column.
    if (cp437.size() > kMaxLineWidth) {
      error({at.file, at.line, static_cast<std::uint32_t>(kMaxLineWidth + 1)},
            "line is " + std::to_string(cp437.size()) + " columns wide; a topic line holds at most " +
                std::to_string(kMaxLineWidth));
      return;
    }
    // lines and line_where must stay the same length, entry for entry; close_topic pops from both
    // for the same reason.
    topic.lines.push_back(std::move(cp437));
    topic.line_where.push_back({at.file, at.line, escaped ? 2u : 1u});
  }

  void directive(std::string_view line, Location at, const fs::path& path) {
    std::size_t k = 1;
    while (k < line.size() && line[k] != ' ' && line[k] != '\t') ++k;
    const std::string_view name = line.substr(1, k - 1);
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
    const std::string_view args = line.substr(k);
    // For "@phrase  copy", k stops at 9, the index of "c", so arg_at.column is 10.
    const Location arg_at{at.file, at.line, static_cast<std::uint32_t>(k) + 1};

    if (name == "topic") {
      // Must come before the new topic is added, since close_topic trims whichever topic is last
      // in the list.
      close_topic();
      src().topics.push_back(Topic{at, {}, {}, {}});
      // The topic is open even if its phrase is then refused, so its text lines do not each bring
      // an error of their own.
      topic_ = true;
      if (!args.empty()) add_phrase(args, arg_at);
    } else if (name == "phrase") {
      if (!topic_) return error(at, "@phrase outside a topic (start one with @topic)");
      if (args.empty()) return error(at, "@phrase needs a phrase of 1 to 4 words");
      add_phrase(args, arg_at);
    } else if (name == "end") {
      if (!args.empty()) return error(arg_at, "@end takes nothing after it");
      if (!topic_) return error(at, "@end outside a topic");
      topic_ = false;  // the topic keeps its blank lines at the end
    } else if (name == "include") {
      // Text after the @include needs a new @topic, as the topic before it is not taken up again.
      close_topic();
      if (args.empty()) return error(at, "@include needs a file name");
      fs::path target(args);
      // A relative name is taken from the directory of the including file: "b.txt" named in
      // "man/a.txt" is "man/b.txt".
      if (target.is_relative()) target = path.parent_path() / target;
      target = target.lexically_normal();
      const auto file = add_file(target.string());
      include(target, file, &at);
    } else if (name == "default") {
      default_phrase(args, arg_at, at);
    } else if (name == "synonym") {
      synonym(args, arg_at, at);
    } else if (name == "word") {
      words(args, arg_at, at);
    } else {
      error(at, "unknown directive @" + zem::printable(name, zem::kShownInput) +
                    " (known: @topic @phrase @end @include @default @synonym @word @#;"
                    " write @@ for a text line that begins with @)");
    }
  }

  // Directive arguments in CP437 with tabs taken as spaces.
  std::optional<std::string> convert_args(std::string_view args, Location arg_at) {
    // Each tab becomes exactly one space, which keeps the columns of later words right.
    std::string spaced(args);
    for (auto& c : spaced)
      if (c == '\t') c = ' ';
    std::string out;
    if (auto bad = to_cp437(spaced, arg_at.column, out)) {
      error({arg_at.file, arg_at.line, bad->column}, bad->reason);
      return std::nullopt;
    }
    return out;
  }

  std::optional<Phrase> phrase(std::string_view args, Location arg_at) {
    const auto text = convert_args(args, arg_at);
    if (!text) return std::nullopt;
    const auto words = split_words(zem::upcase(*text), arg_at.column);
    if (words.empty()) {
      error(arg_at, "empty phrase");
      return std::nullopt;
    }
    if (words.size() > static_cast<std::size_t>(kMaxPhraseWords)) {
      // Points at the first word too many.
      error({arg_at.file, arg_at.line, words[kMaxPhraseWords].column},
            "a phrase has at most " + std::to_string(kMaxPhraseWords) + " words; this one has " +
                std::to_string(words.size()));
      return std::nullopt;
    }
    Phrase p;
    // Runs of blanks shrink to one space, so the byte limit below applies to the joined text:
    // "copy   file" counts as the 9 bytes of "COPY FILE".
    p.text = phrase_text(*text);
    p.words = static_cast<int>(words.size());
    p.where = {arg_at.file, arg_at.line, words.front().column};
    if (p.text.size() > kMaxPhraseBytes) {
      error(p.where, "phrase " + quote_text(p.text) + " is " + std::to_string(p.text.size()) +
                         " bytes long; a phrase holds at most " + std::to_string(kMaxPhraseBytes));
      return std::nullopt;
    }
    return p;
  }

  void add_phrase(std::string_view args, Location arg_at) {
    if (auto p = phrase(args, arg_at)) src().topics.back().phrases.push_back(std::move(*p));
  }

  void default_phrase(std::string_view args, Location arg_at, Location at) {
    if (args.empty()) return error(at, "@default needs a phrase");
    if (src().defphrase)
      return error(at, "a second default phrase (the first is at " + where_text(src().defphrase->where) + ")");
    const auto quote = args.find('"');
    if (quote != std::string_view::npos)
      return error({arg_at.file, arg_at.line, arg_at.column + static_cast<std::uint32_t>(quote)},
                   "a default phrase cannot hold a double quote");
    if (auto p = phrase(args, arg_at)) src().defphrase = std::move(*p);
  }

  std::optional<Word> word(const Token& t, Location arg_at, std::size_t limit, std::string_view what) {
    Word w{zem::upcase(t.text), {arg_at.file, arg_at.line, t.column}};
    if (w.text.size() > limit) {
      error(w.where, std::string(what) + " " + quote_text(w.text) + " is " + std::to_string(w.text.size()) +
                         " bytes long; at most " + std::to_string(limit));
      return std::nullopt;
    }
    return w;
  }

  void synonym(std::string_view args, Location arg_at, Location at) {
    const auto text = convert_args(args, arg_at);
    if (!text) return;
    const auto tokens = split_words(*text, arg_at.column);
    if (tokens.size() != 2) return error(at, "@synonym needs a word and its replacement");
    auto w = word(tokens[0], arg_at, kMaxSynonymBytes, "a synonym's word");
    auto r = word(tokens[1], arg_at, kMaxSynonymBytes, "a synonym's replacement");
    // Both words are checked before either result is looked at, so two overlong words give two
    // errors; the pair is stored only when both pass.
    if (w && r) src().synonyms.push_back({std::move(*w), std::move(*r)});
  }

  void words(std::string_view args, Location arg_at, Location at) {
    const auto text = convert_args(args, arg_at);
    if (!text) return;
    const auto tokens = split_words(*text, arg_at.column);
    if (tokens.empty()) return error(at, "@word needs one or more words");
    // An overlong word is reported and left out, while the others on the line are still added.
    for (const auto& t : tokens)
      if (auto w = word(t, arg_at, kMaxPhraseBytes, "a word")) src().words.push_back(std::move(*w));
  }

  // A topic ended by anything but @end loses its blank lines at the end:
  // they only separate it from what follows.
  void close_topic() {
    if (!topic_) return;
    topic_ = false;
    auto& topic = src().topics.back();
    while (!topic.lines.empty() && topic.lines.back().empty()) {
      topic.lines.pop_back();
      topic.line_where.pop_back();
    }
  }

  const FileReader& reader_;
  const ReadLimits limits_;
  std::size_t files_read_ = 0;
  std::uint64_t bytes_read_ = 0;
  ParseResult result_;
  std::vector<fs::path> stack_;
  // While this is true, topics is not empty, so topics.back() may be used.
  bool topic_ = false;
};

}  // namespace

ParseResult parse_sources(std::span<const std::string> paths, const FileReader& reader, ReadLimits limits) {
  return Parser(reader, limits).run(paths);
}

std::string phrase_text(std::string_view cp437) {
  std::string spaced(cp437);
  for (auto& c : spaced)
    if (c == '\t') c = ' ';
  std::string out;
  // Only the words are used here, so the starting column is of no account; a blank text gives an
  // empty result.
  for (const auto& w : split_words(zem::upcase(spaced), 1)) {
    if (!out.empty()) out += ' ';
    out += w.text;
  }
  return out;
}

}  // namespace zemc
