// Owning wrappers for Win32 handles, device contexts, selections and COM
// pointers. Every HANDLE, HKEY, HDC, HGDIOBJ, HRGN, selection and interface
// pointer the engine holds lives in one of these.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <utility>

namespace runvex::win {

template <typename T, typename Traits>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T value) : value_(value) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : value_(std::exchange(other.value_, Traits::Invalid())) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.value_, Traits::Invalid()));
    return *this;
  }
  ~Owned() { Reset(); }

  T Get() const { return value_; }
  explicit operator bool() const { return value_ != Traits::Invalid(); }
  T Release() { return std::exchange(value_, Traits::Invalid()); }
  void Reset(T value = Traits::Invalid()) {
    if (value_ != Traits::Invalid()) Traits::Free(value_);
    value_ = value;
  }
  T* Put() {
    Reset();
    return &value_;
  }

 private:
  T value_ = Traits::Invalid();
};

struct FileHandleTraits {  // CreateFile results: invalid is INVALID_HANDLE_VALUE
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Free(HANDLE h) { ::CloseHandle(h); }
};
struct KernelHandleTraits {  // mutexes, events, processes, mappings: invalid is null
  static HANDLE Invalid() { return nullptr; }
  static void Free(HANDLE h) { ::CloseHandle(h); }
};
struct RegKeyTraits {
  static HKEY Invalid() { return nullptr; }
  static void Free(HKEY k) { ::RegCloseKey(k); }
};
struct GdiObjectTraits {
  static HGDIOBJ Invalid() { return nullptr; }
  static void Free(HGDIOBJ o) { ::DeleteObject(o); }
};
struct RegionTraits {
  static HRGN Invalid() { return nullptr; }
  static void Free(HRGN r) { ::DeleteObject(r); }
};
struct ModuleTraits {
  static HMODULE Invalid() { return nullptr; }
  static void Free(HMODULE m) { ::FreeLibrary(m); }
};
struct IconTraits {  // icons loaded without LR_SHARED
  static HICON Invalid() { return nullptr; }
  static void Free(HICON i) { ::DestroyIcon(i); }
};
struct GlobalTraits {
  static HGLOBAL Invalid() { return nullptr; }
  static void Free(HGLOBAL g) { ::GlobalFree(g); }
};

using FileHandle = Owned<HANDLE, FileHandleTraits>;
using KernelHandle = Owned<HANDLE, KernelHandleTraits>;
using RegKey = Owned<HKEY, RegKeyTraits>;
using GdiObject = Owned<HGDIOBJ, GdiObjectTraits>;
using Region = Owned<HRGN, RegionTraits>;
using Module = Owned<HMODULE, ModuleTraits>;
using GlobalMemory = Owned<HGLOBAL, GlobalTraits>;
using Icon = Owned<HICON, IconTraits>;

// A window's device context from GetDC (nullptr: the screen), released with
// ReleaseDC by the same window.
class WindowDc {
 public:
  explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(::GetDC(hwnd)) {}
  ~WindowDc() { if (dc_) ::ReleaseDC(hwnd_, dc_); }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// A memory device context from CreateCompatibleDC, deleted with DeleteDC.
class MemoryDc {
 public:
  explicit MemoryDc(HDC compatible_with) : dc_(::CreateCompatibleDC(compatible_with)) {}
  ~MemoryDc() { if (dc_) ::DeleteDC(dc_); }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HDC dc_;
};

// Selects an object into a device context and puts the previous one back
// when it goes out of scope. A failed selection restores nothing.
class SelectionRestore {
 public:
  SelectionRestore(HDC dc, HGDIOBJ object) : dc_(dc), old_(dc && object ? ::SelectObject(dc, object) : nullptr) {}
  ~SelectionRestore() { if (old_ && old_ != HGDI_ERROR) ::SelectObject(dc_, old_); }
  SelectionRestore(const SelectionRestore&) = delete;
  SelectionRestore& operator=(const SelectionRestore&) = delete;
  explicit operator bool() const { return old_ != nullptr && old_ != HGDI_ERROR; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// BeginPaint and EndPaint around one WM_PAINT.
class PaintDc {
 public:
  explicit PaintDc(HWND hwnd) : hwnd_(hwnd), dc_(::BeginPaint(hwnd, &ps_)) {}
  ~PaintDc() { ::EndPaint(hwnd_, &ps_); }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;
  HDC Get() const { return dc_; }
  const RECT& Dirty() const { return ps_.rcPaint; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

// A COM interface pointer that holds one reference.
template <typename I>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr& o) : p_(o.p_) { if (p_) p_->AddRef(); }
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr o) noexcept { std::swap(p_, o.p_); return *this; }
  ~ComPtr() { if (p_) p_->Release(); }
  // Takes over a reference the caller already owns.
  static ComPtr Adopt(I* p) { ComPtr c; c.p_ = p; return c; }
  I* Get() const { return p_; }
  I* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  I** Put() { if (p_) p_->Release(); p_ = nullptr; return &p_; }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  void Reset() { if (p_) p_->Release(); p_ = nullptr; }

 private:
  I* p_ = nullptr;
};

}  // namespace runvex::win
