// One question answered without a screen, for scripts and quick look-ups:
// the same start-up, normalisation, word filter, combination order and
// default-phrase fallback as the prompt, with the found topic printed as
// UTF-8: the matched phrase (its title), a blank line, then its lines.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string_view>

#include "app/app.h"

namespace zem {

// How the answer is printed: the topic's title and lines, its lines alone,
// or (SEARCH=1 only) the ranked topics, one "score title snippet" line each, best
// first.
enum class AskOutput { kTopic, kPlain, kRanking };

// A question is read to this many bytes; a longer one is cut, with a
// warning on err.
inline constexpr std::size_t kMaxQuestionBytes = 4096;

// Exit status: 0 a topic (or the ranking) was printed, 1 nothing matched
// (a sentence saying so on err), 2 start-up failed or a ranking was asked
// for without SEARCH=1 (the reason on err).
int answer(App& app, std::string_view question, std::string_view name, std::ostream& out, std::ostream& err,
           AskOutput output = AskOutput::kTopic);

// answer() on a machine without a screen; ZEM.CFG is looked for as start-up
// looks for it, config_dir last.
int ask_once(std::string_view question, std::string_view name, const std::filesystem::path& config_dir,
             std::ostream& out, std::ostream& err, AskOutput output = AskOutput::kTopic);

}  // namespace zem
