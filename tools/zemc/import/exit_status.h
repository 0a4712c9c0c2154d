// The exit statuses every import sub-command ends with.
#pragma once

namespace zemc {

inline constexpr int kOk = 0;       // a base was written
inline constexpr int kNothing = 1;  // nothing to import
inline constexpr int kFailed = 2;   // bad arguments or a failure

}  // namespace zemc
