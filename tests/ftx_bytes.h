// Places in the bytes of a text index (NAME.FTX) that the tests of a
// damaged index spoil.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "query/text_index.h"

namespace zem::testing {

// Where the lexicon's section starts: it fills the end of the file, its
// size in the header.
inline std::size_t lexicon_at(const std::string& ftx) {
  std::uint32_t size;
  std::memcpy(&size, ftx.data() + 56, sizeof size);
  return ftx.size() - size;
}

// The index as an older zemc wrote it: version 4 without the field of a
// manual's text, version 3 without the field of index entries too,
// version 2 without the field of item lines as well (the
// header, topics and postings shorter by each field's average, length
// and count), version 1 without the lexicon too.
inline std::string older_version(const std::string& ftx, std::uint32_t version) {
  const auto count = [&ftx](std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, ftx.data() + at, sizeof v);
    return std::size_t{v};
  };
  const auto put = [](std::string& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, sizeof v); };
  const std::size_t topics = count(16), terms = count(20), postings = count(24);
  std::string out = ftx.substr(0, ftx_header_size(version));
  std::size_t at = kFtxHeaderSize;
  for (std::size_t n = 0; n < topics; ++n, at += kFtxTopicSize) out += ftx.substr(at, ftx_topic_size(version));
  out += ftx.substr(at, terms * kFtxTermSize);
  at += terms * kFtxTermSize;
  for (std::size_t n = 0; n < postings; ++n, at += kFtxPostingSize) out += ftx.substr(at, ftx_posting_size(version));
  out += version == 1 ? ftx.substr(at, lexicon_at(ftx) - at) : ftx.substr(at);
  put(out, 8, version);
  put(out, 12, static_cast<std::uint32_t>(out.size()));
  if (version == 1) put(out, 56, 0);
  if (version < 3) put(out, 60, 0);
  return out;
}

}  // namespace zem::testing
