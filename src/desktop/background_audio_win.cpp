/*
 * Plays one audio file through MCI commands, sent via a function that is loaded at run time. Start
 * opens a device for the file and plays it, with a completion notice sent to the given window.
 * Repeat, called after that notice, plays again from position 0 while the AudioRepeat count
 * allows; otherwise it closes the device. Only one device is open at a time, and Close resets the
 * device id and file name so that every other method treats the audio as silent.
 */
#include "desktop/background_audio_win.h"

#include "base/dynamic_api_win.h"

#include <mmsystem.h>

namespace runvex::desktop {
namespace {

// WINMM from the system folder; without it there is no audio.
MCIERROR Mci(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters) {
  const auto send = win::System().mciSendCommandA;
  return send ? send(device, message, flags, parameters) : MCIERR_DEVICE_NOT_INSTALLED;
}

}  // namespace


void BackgroundAudio::Start(HWND notify, const std::string& file, int32_t plays) {
  // Asking again for the file already open resumes it if it has stopped, and keeps its remaining
  // repeat count.
  if (device_ && file == file_) {
    if (!Playing()) Play(false);
    return;
  }
  Close();
  if (file.empty() || ::GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  notify_ = notify;
  repeat_ = AudioRepeat(plays);
  MCI_OPEN_PARMSA open{};
  open.lpstrElementName = file.c_str();
  // The device follows the file's kind.
  if (Mci(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)) != 0) return;
  device_ = open.wDeviceID;
  file_ = file;
  if (!Play(false)) Close();  // not audio the system can play: silence
}

bool BackgroundAudio::Play(bool from_start) {
  if (!device_) return false;
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(notify_);
  // Again from the start: the play begins at position 0.
  return Mci(device_, MCI_PLAY, MCI_NOTIFY | (from_start ? MCI_FROM : 0),
                           reinterpret_cast<DWORD_PTR>(&play)) == 0;
}

bool BackgroundAudio::Playing() const {
  if (!device_) return false;
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_STATUS_MODE;
  if (Mci(device_, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)) != 0)
    return false;
  return status.dwReturn == MCI_MODE_PLAY;
}

bool BackgroundAudio::Finished(WPARAM flags, LPARAM device) const {
  // Only a successful end of this device's play counts; aborted or superseded notices, and notices
  // after the device was closed, do not.
  return device_ && static_cast<UINT>(device) == device_ && flags == MCI_NOTIFY_SUCCESSFUL;
}

void BackgroundAudio::Repeat() {
  if (!device_) return;
  if (Playing()) {
    Stop();
    return;
  }
  if (!repeat_.PlayAgain()) {
    Close();
    return;
  }
  Play(true);
}

void BackgroundAudio::Stop() {
  if (device_) Mci(device_, MCI_STOP, MCI_WAIT, 0);
}

void BackgroundAudio::Close() {
  if (device_) Mci(device_, MCI_CLOSE, MCI_WAIT, 0);
  device_ = 0;
  file_.clear();
}

}  // namespace runvex::desktop
