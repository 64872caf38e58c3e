// The background audio: one file from the payload played through the
// system's media control interface, repeated as the record says, stopped
// while the user mutes it. The completion notice reaches the main window
// (MM_MCINOTIFY), which asks for the next play with ids::kMsgAudioRepeat.
#pragma once

#include <windows.h>

#include <string>

#include "desktop/audio_repeat.h"

namespace runvex::desktop {

class BackgroundAudio {
 public:
  BackgroundAudio() = default;
  ~BackgroundAudio() { Close(); }
  BackgroundAudio(const BackgroundAudio&) = delete;
  BackgroundAudio& operator=(const BackgroundAudio&) = delete;

  // Plays `file` (already playing it: plays on); errors leave it silent.
  // `plays`: how many plays in all, 0 without end. Completion notices go to
  // `notify`.
  void Start(HWND notify, const std::string& file, int32_t plays);
  void Stop();
  // MM_MCINOTIFY: whether the play that ended asks for a repeat.
  bool Finished(WPARAM flags, LPARAM device) const;
  // The repeat message: plays again while plays remain, or closes.
  void Repeat();
  bool Playing() const;
  const std::string& file() const { return file_; }

 private:
  void Close();
  bool Play(bool from_start);

  HWND notify_ = nullptr;
  std::string file_;
  UINT device_ = 0;
  AudioRepeat repeat_;
};

}  // namespace runvex::desktop
