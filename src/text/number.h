// The number a setting's value text gives: decimal with blanks skipped
// anywhere, a sign and a fraction, or &H hexadecimal, &O or & and a digit
// octal; rounded half to even; text that is no number gives 0.
#pragma once

#include <cstdint>
#include <string_view>

namespace zem {

// The low 16 bits of the rounded number, as a signed value: a value
// outside the 16-bit range wraps instead of being undefined.
std::int16_t number_value(std::string_view text);

}  // namespace zem
