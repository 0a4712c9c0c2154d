// Formatting of compiler messages.
#include "diagnostic.h"

#include "platform/cp437.h"
#include "text/printable.h"

namespace zemc {

std::string quote_text(std::string_view cp437) {
  // One CP437 byte is one character; a long text is cut (it is the input
  // a message is about, not the message).
  if (cp437.size() > zem::kShownInput) return '"' + zem::cp437_to_utf8(cp437.substr(0, zem::kShownInput)) + "...\"";
  return '"' + zem::cp437_to_utf8(cp437) + '"';
}

std::string commas_in(std::string_view digits) {
  std::string out;
  if (digits.starts_with('-')) {
    out = "-";
    digits.remove_prefix(1);
  }
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string format_diagnostic(const Diagnostic& d, std::string_view kind,
                              const std::vector<std::string>& files) {
  std::string out = d.where.file < files.size() ? files[d.where.file] : std::string("?");
  // A file that cannot be read has no line to point at.
  if (d.where.line > 0) out += ':' + std::to_string(d.where.line) + ':' + std::to_string(d.where.column);
  out += ": ";
  out += kind;
  out += ": ";
  out += d.message;
  return out;
}

}  // namespace zemc
