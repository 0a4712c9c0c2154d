// The transliteration table and the conversion; see translit.h.
#include "translit.h"

#include <algorithm>

#include "platform/cp437.h"

namespace zemc {

namespace {

// Sorted by code point. Besides the characters code page 437 lacks, it
// names those whose code page 437 form is a control code (bullet, arrows,
// section sign): a control code in a topic line would ring the bell or
// reach the printer as a command when the topic is printed or saved.
constexpr Transliteration kTransliterations[] = {
    {0x00A0, " "},    {0x00A7, "(S)"},  {0x00A8, "\""},   {0x00A9, "(C)"},  {0x00AD, "-"},    {0x00AE, "(R)"},
    {0x00AF, "-"},    {0x00B3, "3"},    {0x00B4, "'"},    {0x00B6, "(P)"},  {0x00B8, ","},    {0x00B9, "1"},
    {0x00BE, "3/4"},  {0x00C0, "A"},    {0x00C1, "A"},    {0x00C2, "A"},    {0x00C3, "A"},    {0x00C8, "E"},
    {0x00CA, "E"},    {0x00CB, "E"},    {0x00CC, "I"},    {0x00CD, "I"},    {0x00CE, "I"},    {0x00CF, "I"},
    {0x00D0, "D"},    {0x00D2, "O"},    {0x00D3, "O"},    {0x00D4, "O"},    {0x00D5, "O"},    {0x00D7, "x"},
    {0x00D8, "O"},    {0x00D9, "U"},    {0x00DA, "U"},    {0x00DB, "U"},    {0x00DD, "Y"},    {0x00DE, "Th"},
    {0x00E3, "a"},    {0x00F0, "d"},    {0x00F5, "o"},    {0x00F8, "o"},    {0x00FD, "y"},    {0x00FE, "th"},
    {0x0100, "A"},    {0x0101, "a"},    {0x0102, "A"},    {0x0103, "a"},    {0x0104, "A"},    {0x0105, "a"},
    {0x0106, "C"},    {0x0107, "c"},    {0x0108, "C"},    {0x0109, "c"},    {0x010A, "C"},    {0x010B, "c"},
    {0x010C, "C"},    {0x010D, "c"},    {0x010E, "D"},    {0x010F, "d"},    {0x0110, "D"},    {0x0111, "d"},
    {0x0112, "E"},    {0x0113, "e"},    {0x0114, "E"},    {0x0115, "e"},    {0x0116, "E"},    {0x0117, "e"},
    {0x0118, "E"},    {0x0119, "e"},    {0x011A, "E"},    {0x011B, "e"},    {0x011C, "G"},    {0x011D, "g"},
    {0x011E, "G"},    {0x011F, "g"},    {0x0120, "G"},    {0x0121, "g"},    {0x0122, "G"},    {0x0123, "g"},
    {0x0124, "H"},    {0x0125, "h"},    {0x0126, "H"},    {0x0127, "h"},    {0x0128, "I"},    {0x0129, "i"},
    {0x012A, "I"},    {0x012B, "i"},    {0x012C, "I"},    {0x012D, "i"},    {0x012E, "I"},    {0x012F, "i"},
    {0x0130, "I"},    {0x0131, "i"},    {0x0132, "IJ"},   {0x0133, "ij"},   {0x0134, "J"},    {0x0135, "j"},
    {0x0136, "K"},    {0x0137, "k"},    {0x0138, "k"},    {0x0139, "L"},    {0x013A, "l"},    {0x013B, "L"},
    {0x013C, "l"},    {0x013D, "L"},    {0x013E, "l"},    {0x013F, "L"},    {0x0140, "l"},    {0x0141, "L"},
    {0x0142, "l"},    {0x0143, "N"},    {0x0144, "n"},    {0x0145, "N"},    {0x0146, "n"},    {0x0147, "N"},
    {0x0148, "n"},    {0x0149, "'n"},   {0x014A, "N"},    {0x014B, "n"},    {0x014C, "O"},    {0x014D, "o"},
    {0x014E, "O"},    {0x014F, "o"},    {0x0150, "O"},    {0x0151, "o"},    {0x0152, "OE"},   {0x0153, "oe"},
    {0x0154, "R"},    {0x0155, "r"},    {0x0156, "R"},    {0x0157, "r"},    {0x0158, "R"},    {0x0159, "r"},
    {0x015A, "S"},    {0x015B, "s"},    {0x015C, "S"},    {0x015D, "s"},    {0x015E, "S"},    {0x015F, "s"},
    {0x0160, "S"},    {0x0161, "s"},    {0x0162, "T"},    {0x0163, "t"},    {0x0164, "T"},    {0x0165, "t"},
    {0x0166, "T"},    {0x0167, "t"},    {0x0168, "U"},    {0x0169, "u"},    {0x016A, "U"},    {0x016B, "u"},
    {0x016C, "U"},    {0x016D, "u"},    {0x016E, "U"},    {0x016F, "u"},    {0x0170, "U"},    {0x0171, "u"},
    {0x0172, "U"},    {0x0173, "u"},    {0x0174, "W"},    {0x0175, "w"},    {0x0176, "Y"},    {0x0177, "y"},
    {0x0178, "Y"},    {0x0179, "Z"},    {0x017A, "z"},    {0x017B, "Z"},    {0x017C, "z"},    {0x017D, "Z"},
    {0x017E, "z"},    {0x017F, "s"},    {0x02BC, "'"},    {0x02C6, "^"},    {0x02C7, "v"},    {0x02DC, "~"},
    {0x2002, " "},    {0x2003, " "},    {0x2004, " "},    {0x2005, " "},    {0x2006, " "},    {0x2007, " "},
    {0x2008, " "},    {0x2009, " "},    {0x200A, " "},    {0x200B, ""},     {0x200C, ""},     {0x200D, ""},
    {0x2010, "-"},    {0x2011, "-"},    {0x2012, "-"},    {0x2013, "-"},    {0x2014, "--"},   {0x2015, "--"},
    {0x2016, "\xBA"}, {0x2018, "'"},    {0x2019, "'"},    {0x201A, ","},    {0x201B, "'"},    {0x201C, "\""},
    {0x201D, "\""},   {0x201E, "\""},   {0x201F, "\""},   {0x2020, "+"},    {0x2021, "+"},    {0x2022, "\xF9"},
    {0x2024, "."},    {0x2025, ".."},   {0x2026, "..."},  {0x2027, "\xFA"}, {0x202F, " "},    {0x2030, "%o"},
    {0x2032, "'"},    {0x2033, "\""},   {0x2035, "`"},    {0x2039, "<"},    {0x203A, ">"},    {0x203C, "!!"},
    {0x2044, "/"},    {0x2060, ""},     {0x20AC, "EUR"},  {0x2122, "(TM)"}, {0x2190, "<-"},   {0x2191, "^"},
    {0x2192, "->"},   {0x2193, "v"},    {0x2194, "<->"},  {0x2195, "^v"},   {0x21D0, "<="},   {0x21D2, "=>"},
    {0x21D4, "<=>"},  {0x2212, "-"},    {0x2213, "-+"},   {0x2215, "/"},    {0x2216, "\\"},   {0x2217, "*"},
    {0x221F, "L"},    {0x2223, "\xB3"}, {0x2225, "\xBA"}, {0x2227, "^"},    {0x2228, "v"},    {0x222A, "U"},
    {0x2260, "!="},   {0x226A, "<<"},   {0x226B, ">>"},   {0x22C5, "\xFA"}, {0x2302, "^"},    {0x2303, "^"},
    {0x2308, "["},    {0x2309, "]"},    {0x230A, "["},    {0x230B, "]"},    {0x2329, "<"},    {0x232A, ">"},
    {0x25AC, "\xDC"}, {0x25B2, "^"},    {0x25BA, ">"},    {0x25BC, "v"},    {0x25C4, "<"},    {0x25CB, "o"},
    {0x25CF, "\xF9"}, {0x25E6, "o"},    {0x263A, ":)"},   {0x2713, "v"},    {0x27E8, "<"},    {0x27E9, ">"},
    {0xFEFF, ""},     {0xFFFD, "?"},
};

// Covers only the block U+0300 to U+036F. A mark from another block is treated like any other
// character and counts as unknown if it has no code page form.
bool is_combining_mark(char32_t cp) { return cp >= 0x0300 && cp <= 0x036F; }

}  // namespace

// The table is static, so the span stays valid for the whole run. Its entries are in ascending
// code point order.
std::span<const Transliteration> transliterations() { return kTransliterations; }

// Each character takes the first way that fits: plain ASCII, the table, dropping a combining mark,
// then the code page itself. What is left becomes kUnknownCharacter and is counted, as are bytes
// that do not decode.
Cp437Text utf8_to_cp437(std::string_view utf8) {
  Cp437Text out;
  // Only an estimate: most replacements are no longer than their UTF-8 bytes, but U+00A9 takes two
  // bytes and becomes the three of "(C)". The string grows when needed.
  out.text.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[pos]);
    // ASCII needs no lookup, as the table starts at U+00A0. Control characters other than tab and
    // newline are dropped without being counted as unknown, so "a\r\n" becomes "a\n".
    if (byte < 0x80) {
      ++pos;
      if (byte >= 0x20 && byte != 0x7F) out.text += static_cast<char>(byte);
      else if (byte == '\t' || byte == '\n') out.text += static_cast<char>(byte);
      continue;
    }
    // pos moves on this path only through decode_utf8, so the loop depends on that call advancing
    // it even when the bytes are malformed.
    const auto cp = zem::decode_utf8(utf8, pos);
    if (!cp) {
      out.text += kUnknownCharacter;
      ++out.unknown;
      continue;
    }
    // Finds the first entry not below the code point, so a new entry must go in at its place in
    // the order. U+2014 lands on its own entry and gives "--"; U+00E9 has none and lands on
    // U+00F0, which the comparison below rejects.
    const auto* entry = std::lower_bound(std::begin(kTransliterations), std::end(kTransliterations), *cp,
                                         [](const Transliteration& t, char32_t c) { return t.from < c; });
    // The end must be tested first: a code point above U+FFFD, such as U+1F600, is past the last
    // entry. The table has to be asked before the code page, because some characters have a form
    // in both: U+00A0 is 0xFF in the code page but must come out as a plain blank.
    if (entry != std::end(kTransliterations) && entry->from == *cp) {
      // The replacement may be empty, as for the zero-width space U+200B; the character then
      // vanishes without being counted as unknown.
      out.text += entry->to;
      continue;
    }
    // An "e" followed by U+0301 comes out as a bare "e". The single character U+00E9 does not come
    // this way and can keep its accent through the code page.
    if (is_combining_mark(*cp)) continue;  // the letter before it stands for both
    const auto code = zem::unicode_to_cp437(*cp);
    // Keeps control codes out even for characters the table does not name. U+2665, for instance,
    // has no entry, and its code page form is 3; should the lookup return that, the character
    // counts as unknown.
    if (code && *code >= 0x20 && *code != 0x7F) {
      out.text += static_cast<char>(*code);
    } else {
      out.text += kUnknownCharacter;
      ++out.unknown;
    }
  }
  return out;
}

}  // namespace zemc
