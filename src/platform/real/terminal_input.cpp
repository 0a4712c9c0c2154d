// Keys from the terminal; see terminal_input.h.
#include "platform/real/terminal_input.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string_view>

#include "platform/key.h"

namespace zem {

namespace {

// A sequence that only begins an escape sequence is decided within 50 ms:
// half of that waiting for the rest, measured from the last byte.
constexpr auto kEscWait = std::chrono::milliseconds(25);

// The keys whose sequences are added to the decoder's own rules, for
// terminals that send something unusual.
struct KeyCap {
  Cap cap;
  KeyCode key;
  std::uint8_t mods = 0;
};
constexpr std::array<KeyCap, 23> kKeyCaps = {{
    {Cap::kf1, KeyCode::kF1},     {Cap::kf2, KeyCode::kF2},     {Cap::kf3, KeyCode::kF3},
    {Cap::kf4, KeyCode::kF4},     {Cap::kf5, KeyCode::kF5},     {Cap::kf6, KeyCode::kF6},
    {Cap::kf7, KeyCode::kF7},     {Cap::kf8, KeyCode::kF8},     {Cap::kf9, KeyCode::kF9},
    {Cap::kf10, KeyCode::kF10},   {Cap::kf11, KeyCode::kF11},   {Cap::kf12, KeyCode::kF12},
    {Cap::khome, KeyCode::kHome}, {Cap::kend, KeyCode::kEnd},   {Cap::kpp, KeyCode::kPgUp},
    {Cap::knp, KeyCode::kPgDn},   {Cap::kich1, KeyCode::kIns},  {Cap::kdch1, KeyCode::kDel},
    {Cap::kcuu1, KeyCode::kUp},   {Cap::kcud1, KeyCode::kDown}, {Cap::kcub1, KeyCode::kLeft},
    {Cap::kcuf1, KeyCode::kRight}, {Cap::kcbt, KeyCode::kTab, mod::kShift},
}};

}  // namespace

TerminalInput::TerminalInput(int fd, bool utf8, const TermCaps& caps) : fd_(fd), decoder_(utf8) {
  for (const KeyCap& k : kKeyCaps)
    if (const std::string& s = caps[k.cap]; !s.empty() && s[0] == '\x1b') decoder_.add_sequence(s, Key::named(k.key, k.mods));
}

bool TerminalInput::read_waiting() {
  char buf[4096];
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return true;
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
    last_byte_ = Clock::now();
  }
}

Input TerminalInput::next() {
  if (Input in = decoder_.next_input(false); !in.empty()) return in;
  if (decoder_.partial() && wait_ms() == 0) return decoder_.next_input(true);
  return {};
}

int TerminalInput::wait_ms() const {
  if (!decoder_.partial()) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(last_byte_ + kEscWait - Clock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(left.count()) + 1;
}

void TerminalInput::flush() {
  ::tcflush(fd_, TCIFLUSH);
  read_waiting();
  decoder_.clear();
}

}  // namespace zem
