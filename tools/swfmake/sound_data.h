// Uncompressed PCM sound for DefineSound: read from a RIFF WAVE file or
// generated as a sine tone. SWF allows 5512, 11025, 22050 and 44100 Hz,
// 8-bit (unsigned) or 16-bit (signed, little-endian), mono or stereo.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace runvex::swf {

struct SoundData {
  uint8_t rate_code = 0;  // 0 = 5.5 kHz, 1 = 11 kHz, 2 = 22 kHz, 3 = 44 kHz
  bool sixteen_bit = false;
  bool stereo = false;
  uint32_t sample_count = 0;  // sample frames (one per channel set)
  std::vector<uint8_t> samples;
};

// The SWF rate code of a sampling rate in Hz (5512 and 5513 both mean 5.5 kHz).
std::optional<uint8_t> SoundRateCode(uint32_t hz);
uint32_t SoundRateHz(uint8_t code);

// Throws SwfError (no line) when the file is not PCM WAVE in a form SWF holds.
SoundData ReadWave(std::span<const uint8_t> file);

// A sine tone; `volume` from 0 to 1. Arguments are checked by the caller.
SoundData MakeTone(double frequency, double milliseconds, uint32_t rate_hz, int bits, int channels, double volume);

}  // namespace runvex::swf
