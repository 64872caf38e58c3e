// The drawing interception of a transparent window: the engine paints the
// movie into a 32-bit buffer and takes the window's shape from the alpha
// byte, but GDI leaves that byte 0. So the Flash control's GDI calls are
// sent to replacements that tell it the display has 32 bits per pixel and
// give the text and one-pixel lines it draws an opaque alpha byte.
#pragma once

#include <windows.h>

#include <cstdint>

#include "intercept/import_patcher_win.h"
#include "intercept/intercept_context_win.h"
#include "intercept/patch_plan.h"

namespace runvex::intercept {

// The engine's start-up step, on the GUI thread, after the file
// interception (InstallReplacements): makes `context` the one the
// replacements read, resolves the real drawing entry points and rewrites the
// drawing slots of the Flash control's module (only GetDeviceCaps with an
// opaque window). Sets context.device_caps_replaced when a GetDeviceCaps
// slot was rewritten; once it is set the pass does not run again. Returns
// the number of matching slots (rewritten or not, at most 10); 0 without a
// module or when the pass already ran.
uint32_t InstallDrawingReplacements(HMODULE flash_module, InterceptContext& context, bool opaque_window,
                                    const PatchOptions& options = CurrentPatchOptions());

// The pass itself over `length` bytes from `module`, without the context's
// bookkeeping.
CountedScan RunDrawingPass(HMODULE module, uint32_t length, bool opaque_window, const PatchOptions& options);

// The row orientation of the last section made through the CreateDIBSection
// replacement: -1 top-down, +1 bottom-up, 0 before the first one. The line
// replacement writes rows in this orientation.
int RecordedRowOrientation();

namespace replacement {

// BITSPIXEL of a display device: 32 (16, or the full-screen mode's depth,
// by FullScreenDepth). Every other query is the real one.
int WINAPI GetDeviceCaps(HDC dc, int index);
// Pass-throughs.
int WINAPI SetBkMode(HDC dc, int mode);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
// Text drawn onto a 32-bit section: every pixel it changed gets alpha 0xFF.
BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                        const INT* dx);
BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                        const INT* dx);
// One-pixel solid lines plotted straight into a 32-bit section with alpha
// 0xFF; every other line goes to the real LineTo unchanged.
BOOL WINAPI LineTo(HDC dc, int x, int y);
// The real function; on success the row orientation is recorded.
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD offset);

}  // namespace replacement
}  // namespace runvex::intercept
