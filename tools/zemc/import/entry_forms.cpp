// Index entries with the page's forms of their words; see entry_forms.h.
#include "entry_forms.h"

#include <functional>
#include <map>
#include <set>
#include <string_view>

#include "query/stemmer.h"
#include "query/word_rules.h"
#include "text/text_utils.h"

namespace zemc {

namespace {

// Words shorter than this are left as they are: their stems join too much.
constexpr std::size_t kShortestStemmed = 4;

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Each word of letters A to Z in `text`, upper-cased.
void each_word(std::string_view text, const std::function<void(const std::string&)>& take) {
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && !letter(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && letter(text[end])) ++end;
    if (end - at >= kShortestStemmed) take(zem::upcase(text.substr(at, end - at)));
    at = end;
  }
}

}  // namespace

std::vector<std::string> entries_in_page_forms(const std::vector<std::string>& entries,
                                               const std::vector<std::string>& lines) {
  if (entries.empty()) return {};
  zem::Stemmer stemmer;
  // The entries' stems first, so that only the page's words of those stems are kept.
  std::map<std::string, std::set<std::string>> forms;  // stem -> the page's words of it
  for (const auto& e : entries) each_word(e, [&](const std::string& w) { forms.try_emplace(stemmer.stem(w)); });
  for (const auto& line : lines)
    each_word(line, [&](const std::string& w) {
      if (const auto it = forms.find(stemmer.stem(w)); it != forms.end()) it->second.insert(w);
    });
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (const auto& e : entries) {
    std::string with = e;
    each_word(e, [&](const std::string& w) {
      for (const auto& form : forms[stemmer.stem(w)])
        if (zem::fold_plural(form) != zem::fold_plural(w)) (with += ' ') += form;
    });
    out.push_back(std::move(with));
  }
  return out;
}

}  // namespace zemc
