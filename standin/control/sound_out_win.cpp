/*
 * Plays sound characters through the waveOut API, with one device handle per voice in a list.
 * Start reaps finished voices, applies the no-multiple rule and a cap of 32 voices, and builds a
 * PCM format from the sound's flags. It then copies whole sample frames into the voice and opens,
 * prepares and writes one buffer. Stop, StopAll and Reap close each voice before erasing it.
 */
#include "standin/control/sound_out_win.h"

namespace runvex::standin {
namespace {

constexpr size_t kMaxVoices = 32;

}  // namespace

void SoundOut::Start(uint16_t id, const SoundCharacter& sound, const StartSoundTag& how) {
  Reap();
  if (how.no_multiple)
    for (const Voice& v : voices_)
      if (v.id == id) return;
  if (voices_.size() >= kMaxVoices) return;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = sound.stereo ? 2 : 1;
  format.nSamplesPerSec = sound.rate;
  format.wBitsPerSample = sound.sixteen_bit ? 16 : 8;
  // Bytes per sample frame: 16-bit stereo gives 2 * 16 / 8 = 4, and 8-bit mono gives 1.
  format.nBlockAlign = static_cast<WORD>(format.nChannels * format.wBitsPerSample / 8);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  // A trailing partial frame is dropped. For example, 1001 bytes of 16-bit stereo leaves 1000;
  // data shorter than one frame plays nothing.
  const size_t usable = sound.data.size() - sound.data.size() % format.nBlockAlign;
  if (usable == 0) return;

  voices_.emplace_back();
  Voice& v = voices_.back();
  v.id = id;
  v.samples.assign(sound.data.begin(), sound.data.begin() + static_cast<ptrdiff_t>(usable));
  // With CALLBACK_NULL no notification arrives; Reap finds finished buffers by polling WHDR_DONE.
  MMRESULT rc = ::waveOutOpen(&v.out, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
  if (rc != MMSYSERR_NOERROR) {
    log_.Write("sound_open", {{"sound", id}, {"ok", false}, {"result", rc}});
    voices_.pop_back();
    return;
  }
  v.header.lpData = reinterpret_cast<LPSTR>(v.samples.data());
  v.header.dwBufferLength = static_cast<DWORD>(v.samples.size());
  // Loop flags are set only for more than one loop; a single play needs none.
  if (how.loops > 1) {
    v.header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    v.header.dwLoops = how.loops;
  }
  rc = ::waveOutPrepareHeader(v.out, &v.header, sizeof v.header);
  if (rc == MMSYSERR_NOERROR) rc = ::waveOutWrite(v.out, &v.header, sizeof v.header);
  log_.Write("sound_write", {{"sound", id}, {"bytes", v.samples.size()}, {"result", rc}});
  if (rc != MMSYSERR_NOERROR) {
    // Close unprepares only when WHDR_PREPARED is set, so it also handles a failure in the prepare
    // or the write.
    Close(v);
    voices_.pop_back();
  }
}

void SoundOut::Close(Voice& v) {
  if (!v.out) return;
  ::waveOutReset(v.out);
  if (v.header.dwFlags & WHDR_PREPARED) ::waveOutUnprepareHeader(v.out, &v.header, sizeof v.header);
  ::waveOutClose(v.out);
  v.out = nullptr;
}

void SoundOut::Stop(uint16_t id) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (it->id == id) {
      Close(*it);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

void SoundOut::StopAll() {
  for (Voice& v : voices_) Close(v);
  voices_.clear();
}

// Runs at the start of each Start, so finished voices are freed and stop counting toward the
// 32-voice cap.
void SoundOut::Reap() {
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (it->header.dwFlags & WHDR_DONE) {
      Close(*it);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace runvex::standin
