// Draws a render plan into a device context at a rectangle. Filled outlines
// are written straight into 32-bit pixel memory: the DC's own bitmap when it
// is a 32-bit device-independent section (and GetDeviceCaps(BITSPIXEL) says
// 32), otherwise a 32-bit buffer made with CreateDIBSection that is copied
// in and out with BitBlt. One-pixel lines go through MoveToEx/LineTo and
// text through ExtTextOutW on the same DC.
#pragma once

#include <windows.h>

#include <optional>

#include "standin/event_log.h"
#include "standin/render_plan.h"

namespace runvex::standin {

struct DrawRequest {
  RECT bounds;                        // logical coordinates of the DC
  std::optional<Rgba> background;     // painted first when set (opaque modes)
};

void RenderPlanToDc(HDC dc, const DrawRequest& request, const RenderPlan& plan, EventLog& log);

}  // namespace runvex::standin
