// The speaker on the sound device: tones are square waves appended to a
// non-blocking PCM stream, so a tone never stalls the screen; the beep is
// the terminal bell. Without a device the tones are silent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

// The library's own handle type, declared here so that its header stays out
// of every file that builds a speaker.
typedef struct _snd_pcm snd_pcm_t;

namespace zem {

// Samples of a square wave: `seconds` long at `rate` samples a second,
// starting on the high half. A frequency of 0 or less gives silence.
std::vector<std::int16_t> render_square(int hertz, double seconds, unsigned rate);

class AlsaSpeaker : public Speaker {
 public:
  static constexpr unsigned kRate = 48000;
  // Room for a whole sweep pair or the longest note, with margin.
  static constexpr unsigned kBufferMicroseconds = 500000;

  // `bell` sounds the beep; `device` names the PCM ("default", or a
  // "file:'PATH',raw" recorder for tests).
  explicit AlsaSpeaker(std::function<void()> bell, const std::string& device = "default");
  ~AlsaSpeaker() override;
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

  void tone(int hertz, double ticks) override;
  void beep() override;
  // False when the device could not be opened (tones are silent).
  bool has_device() const { return pcm_ != nullptr; }

 private:
  struct Close {
    void operator()(snd_pcm_t* pcm) const;
  };
  void write(const std::vector<std::int16_t>& samples);

  std::function<void()> bell_;
  std::unique_ptr<snd_pcm_t, Close> pcm_;
};

}  // namespace zem
