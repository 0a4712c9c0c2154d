// Laying out topics and keys; see compiler.h.
#include "compiler.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <thread>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "links.h"
#include "run_parallel.h"
#include "stage_times.h"
#include "text_index_writer.h"
#include "query/database.h"
#include "query/db_writer.h"
#include "query/lexicon_table.h"
#include "query/word_filter.h"

namespace zemc {

namespace {

using zem::typed_form;

// Topics cut into words on one thread at least: fewer are not worth a
// thread (a base of every manual page has 20,000).
constexpr std::size_t kTopicsPerRun = 500;

class Compiler {
 public:
  explicit Compiler(HelpSource source) : src_(std::move(source)) {}

  CompileResult run(const ContentReady& meanwhile) {
    StageTimes times;
    number_topics();
    times.end(" numbered");
    for (const auto& w : src_.words) add_word(w.text, w.where);
    synonyms();
    if (src_.defphrase) out_.content.defphrase = src_.defphrase->text;
    read_links();
    times.end(" links");
    take_lines();
    out_.keys = zem::key_files(out_.content);
    times.end(" lines");
    {
      // The content is all there but the text index, and stays as it is
      // while the index is made from it.
      std::jthread ready;
      if (meanwhile && out_.errors.empty()) ready = std::jthread([&] { meanwhile(out_.content, out_.keys); });
      auto index = index_text();
      if (ready.joinable()) ready.join();
      out_.content.textindex = std::move(index);
    }
    times.end(" index");
    return std::move(out_);
  }

 private:
  struct PhraseHome {
    std::size_t topic;
    Location where;
  };

  void error(Location at, std::string m) { out_.errors.push_back({at, std::move(m)}); }
  void warn(Location at, std::string m) { out_.warnings.push_back({at, std::move(m)}); }
  std::string where_text(Location at) const { return src_.files[at.file] + ":" + std::to_string(at.line); }

  // A sorted file may hold 32,767 records; `count` is the size after adding one.
  bool over_limit(std::size_t count, Location at, std::string_view file) {
    if (count != static_cast<std::size_t>(zem::kMaxRecords) + 1) return count > static_cast<std::size_t>(zem::kMaxRecords);
    error(at, std::string(file) + " would hold more than " + with_commas(zem::kMaxRecords) + " records");
    return true;
  }

  // Each topic's first line and phrases; its lines are taken last.
  void number_topics() {
    std::int64_t next_line = 1;
    for (std::size_t i = 0; i < src_.topics.size(); ++i) {
      const auto& topic = src_.topics[i];
      if (topic.lines.size() > static_cast<std::size_t>(zem::kMaxRecords))
        error(topic.line_where[static_cast<std::size_t>(zem::kMaxRecords)],
              "a topic holds at most " + with_commas(zem::kMaxRecords) + " lines; this one has " +
                  with_commas(topic.lines.size()));
      const zem::TopicRef ref{static_cast<std::int32_t>(next_line),
                              static_cast<std::int16_t>(std::min<std::size_t>(topic.lines.size(), zem::kMaxRecords))};
      refs_.push_back(ref);
      next_line += static_cast<std::int64_t>(topic.lines.size());
      for (const auto& p : topic.phrases) add_phrase(p, i, ref);
    }
  }

  void add_phrase(const Phrase& p, std::size_t topic, zem::TopicRef ref) {
    const auto [it, fresh] = phrases_.emplace(p.text, PhraseHome{topic, p.where});
    if (!fresh) {
      if (it->second.topic != topic)
        error(p.where, "phrase " + quote_text(p.text) + " already leads to the topic at " +
                           where_text(src_.topics[it->second.topic].where));
      return;  // the same phrase twice for one topic is one phrase
    }
    auto& file = out_.content.phrases[static_cast<std::size_t>(p.words)];
    file.push_back({p.text, ref});
    if (over_limit(file.size(), p.where, "the " + std::to_string(p.words) + "-word phrase index")) return;
    std::size_t start = 0;
    std::uint32_t column = p.where.column;
    while (start <= p.text.size()) {
      auto end = p.text.find(' ', start);
      if (end == std::string::npos) end = p.text.size();
      const auto w = p.text.substr(start, end - start);
      const Location at{p.where.file, p.where.line, column};
      add_word(w, at);
      if (typed_form(w) != w)
        warn(at, "no question can hold the word " + quote_text(w) + " (typed, it becomes " + quote_text(typed_form(w)) +
                     "): only links reach this phrase");
      column += static_cast<std::uint32_t>(end - start + 1);
      start = end + 1;
    }
  }

  void add_word(const std::string& w, Location at) {
    if (!vocabulary_.insert(w).second) return;
    out_.content.words.push_back(w);
    over_limit(out_.content.words.size(), at, "the vocabulary");
  }

  void synonyms() {
    std::unordered_map<std::string, const Synonym*> seen;
    for (const auto& s : src_.synonyms) {
      const auto [it, fresh] = seen.emplace(s.word.text, &s);
      if (!fresh) {
        if (it->second->replacement.text != s.replacement.text)
          error(s.word.where, "synonym for " + quote_text(s.word.text) + " already given at " +
                                  where_text(it->second->word.where) + " (as " +
                                  quote_text(it->second->replacement.text) + ")");
        continue;
      }
      out_.content.synonyms.emplace_back(s.word.text, s.replacement.text);
      if (over_limit(out_.content.synonyms.size(), s.word.where, "the synonym list")) continue;
      if (!vocabulary_.contains(s.replacement.text))
        warn(s.replacement.where, "the replacement " + quote_text(s.replacement.text) +
                                      " is no vocabulary word: questions lose the word " + quote_text(s.word.text));
      if (typed_form(s.word.text) != s.word.text)
        warn(s.word.where, "no question can hold the word " + quote_text(s.word.text) + ": this synonym never applies");
    }
  }

  // Every line's links, read once: what would leave a link dead or a bar
  // astray is warned of, and the menu lines are lent to the topics they
  // describe (lent_).
  void read_links() {
    if (src_.defphrase && !phrases_.contains(src_.defphrase->text))
      warn(src_.defphrase->where, "the default phrase " + quote_text(src_.defphrase->text) + " leads to no topic");
    lent_.assign(src_.topics.size(), {});
    for (std::size_t i = 0; i < src_.topics.size(); ++i) {
      const auto& topic = src_.topics[i];
      for (std::size_t n = 0; n < topic.lines.size(); ++n) {
        const auto& line = topic.lines[n];
        const auto at = topic.line_where[n];
        const auto scan = scan_links(line);
        if (scan.stray_bar)
          warn({at.file, at.line, at.column + static_cast<std::uint32_t>(scan.stray_bar) - 1},
               "a bar that closes no link shows as a plain bar (\xE2\x94\x82 draws a line without one)");
        for (const auto& link : scan.links) {
          if (classify_target(link.target) != LinkKind::kPhrase || phrases_.contains(link.target)) continue;
          warn({at.file, at.line, at.column + static_cast<std::uint32_t>(link.column) - 1},
               "link target " + quote_text(link.target) + " is no phrase of any topic");
        }
        if (const auto described = menu_target(line, scan, i)) (lent_[*described] += line) += '\n';
      }
    }
  }

  // What the menus of other topics say of each topic: a menu line begins
  // with its only link, to another topic, and says in a few words what is
  // there ("|List archive|  look inside without unpacking"). Those words
  // describe the topic linked to, in the words of someone who chose them
  // for it, and count as its lead. The topic a line of topic i describes
  // so, if it is a menu line.
  std::optional<std::size_t> menu_target(const std::string& line, const LineLinks& scan, std::size_t i) const {
    const auto start = line.find_first_not_of(' ');
    if (start == std::string::npos || line[start] != '|' || scan.links.size() != 1) return std::nullopt;
    const LineLink& link = scan.links.front();
    const auto after = static_cast<std::size_t>(link.column) + link.text.size();  // past the closing bar
    if (line.find_first_not_of(' ', after) == std::string::npos) return std::nullopt;
    if (classify_target(link.target) != LinkKind::kPhrase) return std::nullopt;
    const auto home = phrases_.find(link.target);
    if (home == phrases_.end() || home->second.topic == i) return std::nullopt;
    return home->second.topic;
  }

  // The text index: each topic's fields as text, for the writer's word
  // rules. Runs of topics are cut into words on threads of their own, each
  // into a writer of its own, and the writers joined in order.
  std::string index_text() const {
    const zem::WordRules rules(out_.content.synonyms);
    const std::size_t topics = src_.topics.size();
    const std::size_t runs = std::clamp<std::size_t>(topics / kTopicsPerRun, 1, static_cast<std::size_t>(core_count()));
    TextIndexWriter writer(rules);
    std::vector<TextIndexWriter> later;  // the runs after the first
    for (std::size_t r = 1; r < runs; ++r) later.emplace_back(rules);
    run_parallel(runs, static_cast<int>(runs), [&](std::size_t r) {
      IndexedTopic x;  // its texts keep their room from topic to topic
      TextIndexWriter& to = r == 0 ? writer : later[r - 1];
      for (std::size_t i = topics * r / runs; i < topics * (r + 1) / runs; ++i) {
        indexed_topic(i, lent_[i], x);
        to.add(x);
      }
    });
    writer.append(std::move(later));
    return writer.bytes(src_.thesaurus, zem::lexicon_table_bytes(out_.keys));
  }

  // Topic i's fields as the index writer reads them; `lent` is what menus
  // say of it.
  void indexed_topic(std::size_t i, const std::string& lent, IndexedTopic& x) const {
    const Topic& t = src_.topics[i];
    const auto lines = lines_of(i);
    x.topic = refs_[i];
    x.phrase = t.phrases.empty() ? std::string() : t.phrases.front().text;
    x.title = t.title;  // none of its own: a list names it by the phrase that found it
    x.prior = t.prior;
    // Without a head of its own, the first line of text names the topic
    // and the lines after it, to the first blank one, lead.
    std::size_t head = 0;
    while (head < lines.size() && blank(lines[head])) ++head;
    std::size_t lead_first = t.lead_first, lead_end = t.lead_end;
    if (t.head.empty() && lead_end <= lead_first) {
      lead_first = lead_end = std::min(head + 1, lines.size());
      while (lead_end < lines.size() && !blank(lines[lead_end])) ++lead_end;
    }
    const bool own_head = t.head.empty() && head < lines.size();
    const std::string head_text = own_head ? trimmed(lines[head]) : t.head;
    x.snippet = t.snippet.empty() ? head_text : t.snippet;
    for (auto& text : x.text) text.clear();
    for (const auto& n : t.names) (x.text[zem::kFieldNames] += n) += '\n';
    for (const auto& p : t.phrases) (x.text[zem::kFieldPhrases] += p.text) += '\n';
    x.text[zem::kFieldPhrases] += head_text;
    x.text[zem::kFieldLead] += lent;
    for (const auto& e : t.index_entries) (x.text[zem::kFieldIndex] += e) += '\n';
    for (const auto& l : t.manual_text) (x.text[zem::kFieldManual] += l) += '\n';
    for (std::size_t n = 0; n < lines.size(); ++n) {
      if (own_head && n == head) continue;
      const bool lead = n >= lead_first && n < lead_end;
      const bool item = n < t.items.size() && t.items[n];
      (x.text[lead ? zem::kFieldLead : item ? zem::kFieldItems : zem::kFieldRest] += lines[n]) += '\n';
    }
  }

  // The topics' lines, in order, taken from the source into the content
  // (the text index reads them there). The writer fills or cuts each to its
  // record.
  void take_lines() {
    line_start_.assign(1, 0);
    for (const auto& topic : src_.topics) line_start_.push_back(line_start_.back() + topic.lines.size());
    auto& lines = out_.content.lines;
    lines.reserve(line_start_.back());
    for (auto& topic : src_.topics) {
      std::move(topic.lines.begin(), topic.lines.end(), std::back_inserter(lines));
      topic.lines.clear();
    }
  }

  // Topic i's lines, once taken.
  std::span<const std::string> lines_of(std::size_t i) const {
    return std::span(out_.content.lines).subspan(line_start_[i], line_start_[i + 1] - line_start_[i]);
  }

  static bool blank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }
  static std::string trimmed(const std::string& line) {
    const auto a = line.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : line.substr(a, line.find_last_not_of(' ') - a + 1);
  }

  HelpSource src_;
  CompileResult out_;
  std::vector<zem::TopicRef> refs_;
  std::unordered_map<std::string, PhraseHome> phrases_;
  std::unordered_set<std::string> vocabulary_;
  std::vector<std::string> lent_;  // by topic: the menu lines that describe it
  std::vector<std::size_t> line_start_;  // topic i's lines are [line_start_[i], line_start_[i + 1])
};

}  // namespace

CompileResult compile(HelpSource source, const ContentReady& meanwhile) {
  return Compiler(std::move(source)).run(meanwhile);
}

}  // namespace zemc
