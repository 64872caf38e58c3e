// The background audio through the system's media control interface under
// Wine's null sound device: a short file plays, repeats as often as asked
// and then closes; muting stops it; a file that is not audio stays silent.
#include <windows.h>
#include <mmsystem.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/background_audio_win.h"

using runvex::desktop::BackgroundAudio;

namespace {

// A mono 8-bit wave file of `ms` milliseconds of silence.
std::string WriteWave(const std::string& name, int ms) {
  char folder[MAX_PATH];
  ::GetTempPathA(MAX_PATH, folder);
  const std::string path = std::string(folder) + name;
  const uint32_t rate = 8000, samples = rate * static_cast<uint32_t>(ms) / 1000;
  std::vector<uint8_t> f;
  auto put = [&](const void* p, size_t n) { f.insert(f.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); };
  auto u32 = [&](uint32_t v) { put(&v, 4); };
  auto u16 = [&](uint16_t v) { put(&v, 2); };
  put("RIFF", 4); u32(36 + samples); put("WAVE", 4);
  put("fmt ", 4); u32(16); u16(1); u16(1); u32(rate); u32(rate); u16(1); u16(8);
  put("data", 4); u32(samples);
  f.insert(f.end(), samples, 0x80);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
  return path;
}

// A window that counts the completion notices and asks for each repeat with
// a message of its own, as the main window does.
struct NoticeWindow {
  NoticeWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "RunvexAudioNotice";
    ::RegisterClassA(&wc);
    hwnd = ::CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~NoticeWindow() { ::DestroyWindow(hwnd); }
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<NoticeWindow*>(::GetWindowLongPtrA(h, GWLP_USERDATA));
    if (m == MM_MCINOTIFY && self && self->audio && self->audio->Finished(wp, lp)) {
      ++self->finished;
      ::PostMessageA(h, WM_APP, 0, 0);
    }
    if (m == WM_APP && self && self->audio) self->audio->Repeat();
    return ::DefWindowProcA(h, m, wp, lp);
  }
  // Pumps messages until `done` or the limit.
  template <typename F>
  bool PumpUntil(F done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      MSG msg;
      while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
      ::Sleep(10);
    }
    return true;
  }
  HWND hwnd = nullptr;
  BackgroundAudio* audio = nullptr;
  int finished = 0;
};

}  // namespace

TEST(BackgroundAudio, PlaysRepeatsAsOftenAsAskedThenCloses) {
  const std::string wave = WriteWave("runvex-audio-test.wav", 150);
  NoticeWindow window;
  BackgroundAudio audio;
  window.audio = &audio;
  audio.Start(window.hwnd, wave, 3);
  EXPECT_TRUE(audio.Playing());
  EXPECT_EQ(audio.file(), wave);
  // Three plays: two notices ask for a repeat, the third closes the device.
  ASSERT_TRUE(window.PumpUntil([&] { return window.finished == 3; })) << window.finished;
  EXPECT_TRUE(window.PumpUntil([&] { return audio.file().empty(); }));
  EXPECT_FALSE(audio.Playing());
  ::DeleteFileA(wave.c_str());
}

TEST(BackgroundAudio, MutingStopsAndAFileThatIsNotAudioStaysSilent) {
  const std::string wave = WriteWave("runvex-audio-long.wav", 5000);
  NoticeWindow window;
  BackgroundAudio audio;
  audio.Start(window.hwnd, wave, 0);
  EXPECT_TRUE(audio.Playing());
  audio.Stop();
  EXPECT_FALSE(audio.Playing());
  audio.Start(window.hwnd, wave, 0);  // the same file plays on
  EXPECT_TRUE(audio.Playing());
  audio.Stop();

  char folder[MAX_PATH];
  ::GetTempPathA(MAX_PATH, folder);
  const std::string junk = std::string(folder) + "runvex-not-audio.wav";
  std::ofstream(junk, std::ios::binary) << "this is not audio";
  BackgroundAudio silent;
  silent.Start(window.hwnd, junk, 0);
  EXPECT_FALSE(silent.Playing());
  silent.Start(window.hwnd, std::string(folder) + "runvex-missing.wav", 0);
  EXPECT_FALSE(silent.Playing());
  ::DeleteFileA(junk.c_str());
  ::DeleteFileA(wave.c_str());
}
