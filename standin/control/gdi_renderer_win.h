// Draws a render plan into a device context at a rectangle. Filled outlines
// (lines included) are blended straight into 32-bit pixel memory: the DC's
// own bitmap when it is a 32-bit device-independent section (and
// GetDeviceCaps(BITSPIXEL) says 32), otherwise the control's back buffer, a
// bottom-up 32-bit section made with CreateDIBSection at the first draw,
// filled from the DC with BitBlt and copied back. Either way what the movie
// does not cover keeps its pixels, alpha byte included. Text goes through
// ExtTextOutW on the same DC.
#pragma once

#include <windows.h>

#include <optional>

#include "standin/player/event_log.h"
#include "standin/player/render_plan.h"

namespace runvex::standin {

struct DrawRequest {
  RECT bounds;                        // logical coordinates of the DC
  std::optional<Rgba> background;     // painted first when set (opaque modes)
  EdgeMode edges = EdgeMode::kAntialiased;
};

class BackBuffer {
 public:
  BackBuffer() = default;
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;
  ~BackBuffer();
  // At least width x height pixels; false when the section cannot be made.
  bool Ensure(HDC like, int width, int height);
  HDC dc() const { return dc_; }
  Canvas canvas() const;

 private:
  void Release();
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint8_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0;
};

void RenderPlanToDc(HDC dc, const DrawRequest& request, const RenderPlan& plan, BackBuffer& back, EventLog& log);

}  // namespace runvex::standin
