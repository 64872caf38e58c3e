// Plays the movie's PCM sounds through waveOutOpen/waveOutWrite, one output
// per playing sound. Each write gets its own copy of the samples (a host may
// overwrite the buffer it is given, for example to silence it).
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <list>
#include <vector>

#include "standin/player/event_log.h"
#include "standin/player/swf_movie.h"

namespace runvex::standin {

class SoundOut {
 public:
  explicit SoundOut(EventLog& log) : log_(log) {}
  SoundOut(const SoundOut&) = delete;
  SoundOut& operator=(const SoundOut&) = delete;
  ~SoundOut() { StopAll(); }

  void Start(uint16_t id, const SoundCharacter& sound, const StartSoundTag& how);
  void Stop(uint16_t id);
  void StopAll();
  // Closes the outputs whose buffer has finished.
  void Reap();

 private:
  struct Voice {
    uint16_t id = 0;
    HWAVEOUT out = nullptr;
    WAVEHDR header{};
    std::vector<uint8_t> samples;
  };
  static void Close(Voice& v);

  EventLog& log_;
  std::list<Voice> voices_;  // stable addresses: the headers are in use by the device
};

}  // namespace runvex::standin
