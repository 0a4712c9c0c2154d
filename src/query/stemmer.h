// Word forms reduced to their stem by the English Snowball stemmer of
// libstemmer: MAKING and MAKES become MAKE, DIRECTORIES becomes DIRECTORI.
// Words come and go in the program's upper case; only words of letters
// A to Z (and the apostrophe) are stemmed, any other word is its own stem.
// Only the English module of libstemmer is linked, and called directly.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct SN_env;

namespace zem {

class Stemmer {
 public:
  Stemmer();
  // Not shared: the library's stemmer keeps its result in itself, so one
  // Stemmer serves one caller at a time.
  Stemmer(const Stemmer&) = delete;
  Stemmer& operator=(const Stemmer&) = delete;
  Stemmer(Stemmer&&) noexcept = default;
  Stemmer& operator=(Stemmer&&) noexcept = default;
  ~Stemmer();

  // The stem of an upper-case word, in upper case.
  std::string stem(std::string_view word);

 private:
  struct Free {
    void operator()(SN_env* env) const;
  };
  std::unique_ptr<SN_env, Free> env_;
  std::string buffer_;
};

}  // namespace zem
