// Writes a help database; see db_writer.h. Keys are sorted the way the
// searches compare them: bytes as unsigned values, trailing spaces ignored.
#include "query/db_writer.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/file_io.h"
#include "query/base_files.h"
#include "query/text_index.h"

namespace zem {

namespace {

void put_le(std::uint8_t* p, std::uint32_t v, int width) {
  for (int i = 0; i < width; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void fill_field(std::uint8_t* p, std::string_view text, std::size_t width) {
  std::memset(p, ' ', width);
  // An empty view may have no data pointer, which memcpy must never get.
  std::copy_n(text.begin(), std::min(text.size(), width), p);
}

// Record order of a sorted file: the first `width` key bytes without trailing spaces.
void sort_records(std::vector<KeyRec>& recs, std::size_t width) {
  std::stable_sort(recs.begin(), recs.end(), [width](const KeyRec& a, const KeyRec& b) {
    return a.key_text(width) < b.key_text(width);
  });
}

std::vector<std::uint8_t> records_bytes(const std::vector<KeyRec>& recs) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(recs.size() * kKeyRecLength);
  for (const auto& r : recs) bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
  return bytes;
}

std::filesystem::path with_ext(const std::filesystem::path& base, std::string_view ext) {
  std::filesystem::path p = base;
  p += std::string(ext);
  return p;
}

}  // namespace

KeyRec make_keyrec(std::string_view key, TopicRef topic) {
  KeyRec r;
  fill_field(r.bytes.data(), key, kKeyTextLength);
  put_le(r.bytes.data() + 40, static_cast<std::uint32_t>(topic.first_line), 4);
  put_le(r.bytes.data() + 44, static_cast<std::uint16_t>(topic.line_count), 2);
  return r;
}

KeyRec make_synonym(std::string_view word, std::string_view replacement) {
  KeyRec r = make_keyrec({});
  fill_field(r.bytes.data(), word, kSynonymPartLength);
  fill_field(r.bytes.data() + kSynonymPartLength, replacement, kSynonymPartLength);
  return r;
}

namespace {

// The bytes of key file n (1..6).
std::vector<std::uint8_t> key_file(const DatabaseContent& content, int n, WriteOptions options) {
  std::vector<KeyRec> recs;
  if (n >= kAx1 && n <= kAx4)
    for (const auto& e : content.phrases[static_cast<std::size_t>(n)]) recs.push_back(make_keyrec(e.phrase, e.topic));
  if (n == kWordList)
    for (const auto& w : content.words) recs.push_back(make_keyrec(w));
  if (n == kSynonyms)
    for (const auto& [word, repl] : content.synonyms) recs.push_back(make_synonym(word, repl));
  if (options.sort) sort_records(recs, n == kSynonyms ? kSynonymPartLength : kKeyTextLength);
  return records_bytes(recs);
}

}  // namespace

Database key_files(const DatabaseContent& content, WriteOptions options) {
  Database db;
  for (int n = kAx1; n <= kSynonyms; ++n) {
    auto bytes = key_file(content, n, options);
    const auto i = static_cast<std::size_t>(n);
    db.reccount[i] = static_cast<std::int16_t>(std::min<std::size_t>(bytes.size() / kKeyRecLength, kMaxRecords));
    db.files[i] = std::make_unique<RecordFile>(std::move(bytes), kKeyRecLength);
  }
  db.phrasen = db.reccount[kAx1] + db.reccount[kAx2] + db.reccount[kAx3] + db.reccount[kAx4];
  return db;
}

std::string each_base_file(const DatabaseContent& content, const Database& keys, const BaseFileSink& sink) {
  for (int n = kAx1; n <= kSynonyms; ++n) {
    const RecordFile* file = keys.file(n);
    const auto bytes = file ? file->bytes() : std::span<const std::uint8_t>();
    // The records are bytes of the file as they are.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (auto why = sink(kExtensions[static_cast<std::size_t>(n)], text); !why.empty()) return why;
  }

  // Each line cut or filled with spaces to its record; a base of every
  // manual page holds millions of them.
  std::string lines(content.lines.size() * kLineRecLength, ' ');
  for (std::size_t n = 0; n < content.lines.size(); ++n) {
    const auto& line = content.lines[n];
    std::copy_n(line.begin(), std::min(line.size(), kLineRecLength),
                lines.begin() + static_cast<std::ptrdiff_t>(n * kLineRecLength));
  }
  if (auto why = sink(kExtensions[kTopicBase], lines); !why.empty()) return why;
  if (content.defphrase)
    if (auto why = sink(kDefaultPhraseExt, "\"" + *content.defphrase + "\"\r\n"); !why.empty()) return why;
  if (content.textindex) return sink(kTextIndexExt, *content.textindex);
  return {};
}

std::string write_database(const std::filesystem::path& base, const DatabaseContent& content,
                           WriteOptions options) {
  return write_database(base, content, key_files(content, options));
}

std::string write_database(const std::filesystem::path& base, const DatabaseContent& content, const Database& keys) {
  const std::string why = each_base_file(content, keys, [&base](std::string_view ext, std::string_view bytes) {
    return write_new_file(with_ext(base, ext), bytes, false);
  });
  if (!why.empty()) return why;
  // A default phrase or text index left over from an earlier build would
  // still be read.
  std::error_code ec;
  if (!content.defphrase) std::filesystem::remove(with_ext(base, kDefaultPhraseExt), ec);
  if (!content.textindex) std::filesystem::remove(with_ext(base, kTextIndexExt), ec);
  return {};
}

}  // namespace zem
