// One question answered without a screen; see ask_once.h. The question is
// taken as the prompt would have returned it: UTF-8 turned into code page
// 437 (characters it lacks are dropped, as at the keyboard) and trimmed of
// spaces; but whole, as the input line's width does not bind a script.
#include "app/ask_once.h"

#include <cstdio>
#include <ostream>

#include "platform/cp437.h"
#include "platform/headless.h"
#include "app/maincycle.h"
#include "app/ranked_question.h"
#include "app/startup.h"
#include "query/word_filter.h"
#include "text/printable.h"

namespace zem {

namespace {

// Line ends and tabs (a question piped in, or pasted on several lines)
// separate words as spaces do; no control character is part of a word.
std::string question_text(std::string_view utf8) {
  std::string t;
  for (std::size_t pos = 0; pos < utf8.size();) {
    if (const auto cp = decode_utf8(utf8, pos)) {
      if (*cp < 32 || *cp == 127)
        t += ' ';
      else if (const auto code = unicode_to_cp437(*cp))
        t += static_cast<char>(*code);
    }
  }
  const auto first = t.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return t.substr(first, t.find_last_not_of(' ') - first + 1);
}

// A topic line for a text stream: NUL shown as the blank it is on screen,
// trailing spaces removed.
std::string output_line(std::string line) {
  for (char& ch : line)
    if (ch == '\0') ch = ' ';
  line.erase(line.find_last_not_of(' ') + 1);
  return cp437_to_utf8(line);
}

void print_topic(const App& app, TopicRef topic, std::ostream& out) {
  const RecordFile* base = app.db.file(kTopicBase);
  for (std::int32_t k = 0; k < topic.line_count; ++k) {
    const std::int64_t r = static_cast<std::int64_t>(topic.first_line) + k;
    out << output_line(base ? base->read(r) : std::string()) << '\n';
  }
}

// Why start-up failed, for standard error. Messages of the configuration
// are code page 437; file names and line reports are the system's own.
std::string failure_text(const StartupFailure& f) {
  using Kind = StartupFailure::Kind;
  std::string text = f.kind == Kind::kConfigText ? "error in " + f.message
                     : f.kind == Kind::kNoConfig ? f.message
                                                 : cp437_to_utf8(f.message);
  if (!f.detail.empty()) text += " (" + f.detail + ")";
  return printable(text);
}

// The ranking as "score title snippet" lines, the score with two decimals.
void print_ranking(const std::vector<Choice>& choices, std::ostream& out) {
  for (const Choice& c : choices) {
    char score[32];
    std::snprintf(score, sizeof score, "%.2f", c.score);
    out << score << ' ' << cp437_to_utf8(c.title);
    if (!c.snippet.empty()) out << ' ' << cp437_to_utf8(c.snippet);
    out << '\n';
  }
}

}  // namespace

int ask_once(std::string_view question, std::string_view name, const std::filesystem::path& config_dir,
             std::ostream& out, std::ostream& err, AskOutput output) {
  HeadlessPlatform machine(err);
  App app(machine.platform());
  app.config_dir = config_dir;
  app.warn = [&err](const std::string& what) { err << "zem: warning: " << printable(what) << '\n'; };
  return answer(app, question, name, out, err, output);
}

int answer(App& app, std::string_view question, std::string_view name, std::ostream& out, std::ostream& err,
           AskOutput output) {
  if (const auto failure = prepare(app, name)) {
    err << "zem: " << failure_text(*failure) << '\n';
    return 2;
  }
  const bool ranked = app.config.settings.SEARCH == 1;
  if (output == AskOutput::kRanking && !ranked) {
    err << "zem: --list ranks topics only with SEARCH=1 in ZEM.CFG\n";
    return 2;
  }

  if (question.size() > kMaxQuestionBytes) {
    err << "zem: warning: the question was cut to its first " << kMaxQuestionBytes << " bytes\n";
    question = question.substr(0, kMaxQuestionBytes);
  }
  QueryState& q = app.query;
  const std::string asked = question_text(question);
  q.askline = asked;
  normalise(q);
  const Decision d = decide(app);
  if (!d.index_problem.empty())
    err << "zem: the text index could not be used: " << printable(cp437_to_utf8(d.index_problem))
        << "; answers come from the phrases alone\n";
  // A list of the ranking stands alone: no default phrase.
  const bool hit = output == AskOutput::kRanking ? d.kind != Decision::Kind::kNothing && !d.by_default
                                                 : d.kind != Decision::Kind::kNothing;
  // The notice of the prompt asks for a key: a script gets a sentence.
  if (!hit) {
    err << "zem: no topic answers \"" << printable(cp437_to_utf8(asked)) << "\"\n";
    return 1;
  }
  if (output == AskOutput::kRanking) {
    print_ranking(d.choices, out);
    return 0;
  }
  const Choice& best = d.choices.front();
  const TopicRef topic = best.topic;
  const std::string& title = best.title;
  if (output == AskOutput::kTopic) out << output_line(title) << "\n\n";
  print_topic(app, topic, out);
  return 0;
}

}  // namespace zem
