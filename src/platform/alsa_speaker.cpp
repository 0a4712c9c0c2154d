// The speaker on the sound device; see alsa_speaker.h.
#include "platform/alsa_speaker.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <cmath>

namespace zem {

namespace {

constexpr double kTickSeconds = 65536.0 / 1193182.0;
constexpr std::int16_t kAmplitude = 6000;

// The library reports its failures on standard error, which is the screen;
// a missing sound card must stay silent.
void quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::vector<std::int16_t> render_square(int hertz, double seconds, unsigned rate) {
  const double count = std::round(seconds * rate);
  std::vector<std::int16_t> out(count > 0 ? static_cast<std::size_t>(count) : 0, 0);
  if (hertz <= 0) return out;
  const double cycles_per_sample = static_cast<double>(hertz) / rate;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The phase is taken from the sample index, not summed, so long tones
    // keep their exact frequency.
    const double phase = static_cast<double>(i) * cycles_per_sample;
    out[i] = phase - std::floor(phase) < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
  }
  return out;
}

void AlsaSpeaker::Close::operator()(snd_pcm_t* pcm) const {
  // Let what is queued play out (at most the buffer's length), then close.
  snd_pcm_nonblock(pcm, 0);
  snd_pcm_drain(pcm);
  snd_pcm_close(pcm);
}

AlsaSpeaker::AlsaSpeaker(std::function<void()> bell, const std::string& device) : bell_(std::move(bell)) {
  snd_lib_error_set_handler(&quiet);
  snd_pcm_t* raw = nullptr;
  if (snd_pcm_open(&raw, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return;
  std::unique_ptr<snd_pcm_t, Close> pcm(raw);
  if (snd_pcm_set_params(raw, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                         kBufferMicroseconds) < 0)
    return;
  // Start with the first sample: the default waits for a full buffer, which
  // a short sweep never fills.
  snd_pcm_sw_params_t* sw = nullptr;
  if (snd_pcm_sw_params_malloc(&sw) < 0) return;
  const bool started = snd_pcm_sw_params_current(raw, sw) == 0 &&
                       snd_pcm_sw_params_set_start_threshold(raw, sw, 1) == 0 &&
                       snd_pcm_sw_params(raw, sw) == 0;
  snd_pcm_sw_params_free(sw);
  if (started) pcm_ = std::move(pcm);
}

AlsaSpeaker::~AlsaSpeaker() = default;

void AlsaSpeaker::tone(int hertz, double ticks) {
  if (!pcm_ || !(ticks > 0)) return;
  write(render_square(hertz, ticks * kTickSeconds, kRate));
}

void AlsaSpeaker::beep() {
  if (bell_) bell_();
}

void AlsaSpeaker::write(const std::vector<std::int16_t>& samples) {
  snd_pcm_t* pcm = pcm_.get();
  std::size_t done = 0;
  bool recovered = false;
  while (done < samples.size()) {
    const snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if ((n == -EPIPE || n == -ESTRPIPE || n == -EBADFD) && !recovered) {
      // The last tone ran out (an underrun) or the device was suspended:
      // start a fresh stream and append again. (The library's own recovery
      // sleeps while a suspended device resumes.)
      recovered = true;
      if (snd_pcm_prepare(pcm) < 0) return;
    } else {
      // The buffer is full (or the device failed): the rest is dropped
      // rather than waiting on the screen's time.
      return;
    }
  }
}

}  // namespace zem
