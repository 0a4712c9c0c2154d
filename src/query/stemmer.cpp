// The stemmer; see stemmer.h. libstemmer works on lower-case UTF-8; the
// words it is given here are ASCII, where that is also code page 437.
#include "query/stemmer.h"

#include <libstemmer.h>

#include <new>

namespace zem {

namespace {

bool stemmable(std::string_view word) {
  if (word.empty()) return false;
  for (const char c : word)
    if (!((c >= 'A' && c <= 'Z') || c == '\'')) return false;
  return true;
}

}  // namespace

void Stemmer::Free::operator()(sb_stemmer* s) const { sb_stemmer_delete(s); }

Stemmer::Stemmer() : stemmer_(sb_stemmer_new("english", nullptr)) {
  // Only a failed allocation can leave it null: "english" is built in.
  if (!stemmer_) throw std::bad_alloc();
}

Stemmer::~Stemmer() = default;

std::string Stemmer::stem(std::string_view word) {
  if (!stemmable(word)) return std::string(word);
  buffer_.assign(word);
  for (char& c : buffer_) c = static_cast<char>(c == '\'' ? c : c - 'A' + 'a');
  const sb_symbol* out =
      sb_stemmer_stem(stemmer_.get(), reinterpret_cast<const sb_symbol*>(buffer_.data()), static_cast<int>(buffer_.size()));
  if (out == nullptr) return std::string(word);  // out of memory: the word as it is
  std::string s(reinterpret_cast<const char*>(out), static_cast<std::size_t>(sb_stemmer_length(stemmer_.get())));
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace zem
