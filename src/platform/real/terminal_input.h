// What the user types at the terminal: bytes read as they arrive and
// decoded into keys and mouse reports by KeyDecoder, taught the sequences
// the terminal's description gives for its keys. Bytes that only begin an
// escape sequence are decided once no more follow soon.
#pragma once

#include <chrono>

#include "platform/input_event.h"
#include "platform/key_decoder.h"
#include "platform/real/terminfo.h"

namespace zem {

class TerminalInput {
 public:
  TerminalInput(int fd, bool utf8, const TermCaps& caps);

  int fd() const { return fd_; }
  // Reads whatever has arrived, without waiting; false when the terminal
  // is gone.
  bool read_waiting();
  // The next key or mouse report (mouse places in the terminal's cells),
  // empty when none is complete yet.
  Input next();
  // How long to wait for more bytes before next() can decide what has come
  // (milliseconds; -1: until something arrives).
  int wait_ms() const;
  // Everything typed so far is dropped.
  void flush();

 private:
  using Clock = std::chrono::steady_clock;
  int fd_;
  KeyDecoder decoder_;
  Clock::time_point last_byte_{};
};

}  // namespace zem
