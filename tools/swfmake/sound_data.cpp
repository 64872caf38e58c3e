/*
 * Gets PCM sample data into the form DefineSound needs, either by walking the chunks of a RIFF
 * WAVE file or by computing a sine tone. ReadWave checks the RIFF header, takes the format from
 * the fmt chunk, and returns as soon as it meets the data chunk, which must come after fmt.
 * SoundRateCode and SoundRateHz convert between Hz and SWF's 2-bit rate code. Both ReadWave and
 * MakeTone use SoundRateCode to encode the rate. Samples are kept as raw little-endian bytes,
 * interleaved by channel.
 */
#include "swfmake/sound_data.h"

#include <cmath>
#include <numbers>
#include <string>

#include "swfmake/swf_error.h"

namespace runvex::swf {
namespace {

// There is no bounds check here. Callers first make sure four (or two) bytes exist at `at`.
uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}
uint16_t Le16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

}  // namespace

std::optional<uint8_t> SoundRateCode(uint32_t hz) {
  switch (hz) {
    case 5512:
    case 5513: return 0;
    case 11025: return 1;
    case 22050: return 2;
    case 44100: return 3;
    default: return std::nullopt;
  }
}

// Masking with 3 keeps any byte inside the four-entry table.
uint32_t SoundRateHz(uint8_t code) {
  static constexpr uint32_t kRates[] = {5512, 11025, 22050, 44100};
  return kRates[code & 3];
}

SoundData ReadWave(std::span<const uint8_t> file) {
  if (file.size() < 12 || Le32(file, 0) != 0x46464952u /*RIFF*/ || Le32(file, 8) != 0x45564157u /*WAVE*/)
    throw SwfError("not a RIFF WAVE file");
  std::optional<SoundData> format;
  uint16_t block_align = 0;
  size_t pos = 12;
  // Walks chunk headers while a full 8-byte header remains. pos never passes the end because of
  // the check after each step.
  while (file.size() - pos >= 8) {
    const uint32_t id = Le32(file, pos);
    const uint32_t size = Le32(file, pos + 4);
    pos += 8;
    if (size > file.size() - pos) throw SwfError("WAVE chunk runs past the end of the file");
    const std::span<const uint8_t> chunk = file.subspan(pos, size);
    if (id == 0x20746D66u /*fmt */) {
      if (size < 16) throw SwfError("WAVE fmt chunk is too short");
      const uint16_t tag = Le16(chunk, 0), channels = Le16(chunk, 2), bits = Le16(chunk, 14);
      const uint32_t rate = Le32(chunk, 4);
      if (tag != 1) throw SwfError("WAVE data is not PCM (format " + std::to_string(tag) + ")");
      if (channels != 1 && channels != 2) throw SwfError("WAVE data must be mono or stereo");
      if (bits != 8 && bits != 16) throw SwfError("WAVE samples must be 8 or 16 bits");
      const auto code = SoundRateCode(rate);
      if (!code) throw SwfError("WAVE rate " + std::to_string(rate) + " Hz is not 5512, 11025, 22050 or 44100");
      format = SoundData{*code, bits == 16, channels == 2, 0, {}};
      // Bytes per sample frame, from 1 for 8-bit mono up to 4 for 16-bit stereo.
      block_align = static_cast<uint16_t>(channels * bits / 8);
    } else if (id == 0x61746164u /*data*/) {
      if (!format) throw SwfError("WAVE data chunk comes before the fmt chunk");
      // Only whole frames are kept: a 1002-byte data chunk of 16-bit stereo gives 250 frames and
      // 1000 bytes.
      format->sample_count = size / block_align;
      format->samples.assign(chunk.begin(), chunk.begin() + format->sample_count * block_align);
      return *format;
    }
    // Chunks are padded to an even length, so a 7-byte chunk advances pos by 8.
    pos += size + (size & 1);
    if (pos > file.size()) break;
  }
  // Reached when the chunks run out before a data chunk appears. The message says which chunk was
  // never seen.
  throw SwfError(format ? "WAVE file has no data chunk" : "WAVE file has no fmt chunk");
}

SoundData MakeTone(double frequency, double milliseconds, uint32_t rate_hz, int bits, int channels,
                   double volume) {
  SoundData sound;
  // An unlisted rate falls back to code 0, but rate_hz still sets the sample timing.
  sound.rate_code = SoundRateCode(rate_hz).value_or(0);
  sound.sixteen_bit = bits == 16;
  sound.stereo = channels == 2;
  // Example: 100 ms at 22050 Hz gives 2205 frames.
  sound.sample_count = static_cast<uint32_t>(std::lround(milliseconds * rate_hz / 1000.0));
  for (uint32_t i = 0; i < sound.sample_count; ++i) {
    const double v = volume * std::sin(2 * std::numbers::pi * frequency * i / rate_hz);
    for (int c = 0; c < channels; ++c) {
      if (sound.sixteen_bit) {
        // 16-bit samples are signed and written low byte first.
        const auto s = static_cast<int16_t>(std::lround(v * 32767));
        sound.samples.push_back(static_cast<uint8_t>(s & 0xFF));
        sound.samples.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
      } else {
        // 8-bit samples are unsigned and centred on 128, so volume 1 spans 1 to 255.
        sound.samples.push_back(static_cast<uint8_t>(std::lround(128 + v * 127)));
      }
    }
  }
  return sound;
}

}  // namespace runvex::swf
