// Every text one typing slip makes of a word: a byte left out, two
// neighbours swapped, a byte replaced by one of `alphabet`, or one of
// `alphabet` put in. A text may come more than once when the word has a
// byte twice, never the word itself. The slip checks of the lexicon and of
// the text index look each one up, by the rules below.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace zem {

// Words shorter than this are never taken for typing slips: too many
// short words are one edit from one another.
inline constexpr std::size_t kShortestSlip = 4;
// Of the words one edit from a slip, one is taken over others the topics
// also use when the text index shows it in at least this many times as
// many topics, the way a reader guesses the common word: CHNAGE is
// CHANGE, not the name CHAGE (the lexicon's slips and text_slip alike).
// Manual pages, right first: one question more of man-heldout to
// man-heldout3 and two of man-heldout5, at 10 as at 3; the demo the same.
inline constexpr double kSlipDominance = 10;

template <class Found>
void each_one_edit(std::string_view text, std::string_view alphabet, Found found) {
  std::string v;
  for (std::size_t i = 0; i < text.size(); ++i) {  // a byte left out
    if (i > 0 && text[i] == text[i - 1]) continue;  // the same text as leaving out the one before
    v.assign(text.substr(0, i)).append(text.substr(i + 1));
    found(std::string_view(v));
  }
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {  // two neighbours swapped
    if (text[i] == text[i + 1]) continue;
    v.assign(text);
    std::swap(v[i], v[i + 1]);
    found(std::string_view(v));
  }
  v.assign(text);
  for (std::size_t i = 0; i < text.size(); ++i) {  // one byte replaced
    for (const char c : alphabet)
      if (c != text[i]) {
        v[i] = c;
        found(std::string_view(v));
      }
    v[i] = text[i];
  }
  for (std::size_t i = 0; i <= text.size(); ++i) {  // one byte more
    v.assign(text.substr(0, i)).append(1, ' ').append(text.substr(i));
    for (const char c : alphabet) {
      v[i] = c;
      found(std::string_view(v));
    }
  }
}

}  // namespace zem
