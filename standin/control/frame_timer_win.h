// The control's internal window: a hidden top-level window whose class name
// starts with "ATL:", created on the control's thread, whose timer id 1
// beats the movie's frames. The host may re-time that timer with its own
// SetTimer(window, 1, ...); the control never sets it again after starting.
#pragma once

#include <windows.h>

#include <functional>

namespace runvex::standin {

inline constexpr wchar_t kTimerWindowClass[] = L"ATL:FlashPlayerTimer";
inline constexpr UINT_PTR kFrameTimerId = 1;

class FrameTimer {
 public:
  explicit FrameTimer(std::function<void()> on_tick);
  FrameTimer(const FrameTimer&) = delete;
  FrameTimer& operator=(const FrameTimer&) = delete;
  ~FrameTimer();

  // Starts the beat once; later calls leave a running timer alone.
  void Start(double frames_per_second);
  HWND window() const { return window_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  std::function<void()> on_tick_;
  HWND window_ = nullptr;
  bool started_ = false;
};

}  // namespace runvex::standin
