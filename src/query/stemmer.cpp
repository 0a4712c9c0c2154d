// The stemmer; see stemmer.h. libstemmer works on lower-case UTF-8; the
// words it is given here are ASCII, where that is also code page 437.
#include "query/stemmer.h"

#include <new>

// The English module of libstemmer (its header is not installed): the
// library's general entry point would link the tables of every language.
extern "C" {
SN_env* english_UTF_8_create_env(void);
void english_UTF_8_close_env(SN_env* z);
int english_UTF_8_stem(SN_env* z);
int SN_set_current(SN_env* z, int size, const unsigned char* s);
}

namespace zem {

namespace {

bool stemmable(std::string_view word) {
  if (word.empty()) return false;
  for (const char c : word)
    if (!((c >= 'A' && c <= 'Z') || c == '\'')) return false;
  return true;
}

// The start of the module's environment: the word, the cursor and the
// word's length, which is all that is read here.
struct EnvHead {
  unsigned char* p;
  int c;
  int l;
};

}  // namespace

void Stemmer::Free::operator()(SN_env* env) const { english_UTF_8_close_env(env); }

Stemmer::Stemmer() : env_(english_UTF_8_create_env()) {
  if (!env_) throw std::bad_alloc();
}

Stemmer::~Stemmer() = default;

std::string Stemmer::stem(std::string_view word) {
  if (!stemmable(word)) return std::string(word);
  buffer_.assign(word);
  for (char& c : buffer_) c = static_cast<char>(c == '\'' ? c : c - 'A' + 'a');
  // Out of memory: the word as it is.
  if (SN_set_current(env_.get(), static_cast<int>(buffer_.size()),
                     reinterpret_cast<const unsigned char*>(buffer_.data())) != 0 ||
      english_UTF_8_stem(env_.get()) < 0)
    return std::string(word);
  const EnvHead* head = reinterpret_cast<const EnvHead*>(env_.get());
  std::string s(reinterpret_cast<const char*>(head->p), static_cast<std::size_t>(head->l));
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace zem
