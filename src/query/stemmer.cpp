// The stemmer; see stemmer.h. libstemmer works on lower-case UTF-8; the
// words it is given here are ASCII, where that is also code page 437.
#include "query/stemmer.h"

#include <libstemmer.h>

#include <new>

#include "platform/shared_library.h"

namespace zem {

namespace {

bool stemmable(std::string_view word) {
  if (word.empty()) return false;
  for (const char c : word)
    if (!((c >= 'A' && c <= 'Z') || c == '\'')) return false;
  return true;
}

}  // namespace

struct Stemmer::Library {
  SharedLibrary library{ZEM_STEMMER_SONAME};
  decltype(&sb_stemmer_new) make = nullptr;
  decltype(&sb_stemmer_delete) free = nullptr;
  decltype(&sb_stemmer_stem) stem = nullptr;
  decltype(&sb_stemmer_length) length = nullptr;
  sb_stemmer* stemmer = nullptr;

  Library() {
    if (!(library.bind(make, "sb_stemmer_new") && library.bind(free, "sb_stemmer_delete") &&
          library.bind(stem, "sb_stemmer_stem") && library.bind(length, "sb_stemmer_length")))
      return;
    stemmer = make("english", nullptr);
    // Only a failed allocation can leave it null: "english" is built in.
    if (!stemmer) throw std::bad_alloc();
  }
  ~Library() {
    if (stemmer) free(stemmer);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
};

Stemmer::Stemmer() = default;

Stemmer::~Stemmer() = default;

std::string Stemmer::stem(std::string_view word) {
  if (!stemmable(word)) return std::string(word);
  if (!tried_) {
    tried_ = true;
    auto lib = std::make_unique<Library>();
    if (lib->stemmer) library_ = std::move(lib);
  }
  if (!library_) return std::string(word);
  buffer_.assign(word);
  for (char& c : buffer_) c = static_cast<char>(c == '\'' ? c : c - 'A' + 'a');
  sb_stemmer* const st = library_->stemmer;
  const sb_symbol* out =
      library_->stem(st, reinterpret_cast<const sb_symbol*>(buffer_.data()), static_cast<int>(buffer_.size()));
  if (out == nullptr) return std::string(word);  // out of memory: the word as it is
  std::string s(reinterpret_cast<const char*>(out), static_cast<std::size_t>(library_->length(st)));
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace zem
