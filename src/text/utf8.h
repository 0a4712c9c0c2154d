// UTF-8, the encoding at the program's edges: terminal input and output,
// the printer, zemc sources, messages quoting a file's text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zem {

void append_utf8(std::string& out, char32_t cp);
// Decodes one UTF-8 character at pos and advances pos; nothing (and pos one
// byte further) for an invalid sequence. Only what UTF-8 allows is a
// character: no overlong forms, no surrogates, nothing past U+10FFFF.
std::optional<char32_t> decode_utf8(std::string_view s, std::size_t& pos);

}  // namespace zem
