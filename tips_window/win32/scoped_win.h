// Move-only owners of the Win32 and COM resources the main window holds: each is released once,
// on every way out, and none can be copied.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <utility>

namespace tips_window::win32 {

template <typename Traits>
class Scoped {
 public:
  using Handle = typename Traits::Handle;

  Scoped() = default;
  explicit Scoped(Handle h) : h_(h) {}
  ~Scoped() { reset(); }
  Scoped(Scoped&& other) noexcept : h_(std::exchange(other.h_, Handle{})) {}
  Scoped& operator=(Scoped&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = std::exchange(other.h_, Handle{});
    }
    return *this;
  }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;

  Handle get() const { return h_; }
  bool valid() const { return h_ != Handle{}; }
  void reset(Handle h = Handle{}) {
    if (h_ != Handle{}) Traits::Close(h_);
    h_ = h;
  }
  Handle release() { return std::exchange(h_, Handle{}); }

 private:
  Handle h_{};
};

struct LibraryTraits {
  using Handle = HMODULE;
  static void Close(Handle h) { ::FreeLibrary(h); }
};
using ScopedLibrary = Scoped<LibraryTraits>;

// Fonts, brushes and bitmaps.
struct GdiObjectTraits {
  using Handle = HGDIOBJ;
  static void Close(Handle h) { ::DeleteObject(h); }
};
using ScopedGdiObject = Scoped<GdiObjectTraits>;

struct IconTraits {
  using Handle = HICON;
  static void Close(Handle h) { ::DestroyIcon(h); }
};
using ScopedIcon = Scoped<IconTraits>;

struct BstrTraits {
  using Handle = BSTR;
  static void Close(Handle h) { ::SysFreeString(h); }
};
using ScopedBstr = Scoped<BstrTraits>;

struct GlobalTraits {
  using Handle = HGLOBAL;
  static void Close(Handle h) { ::GlobalFree(h); }
};
using ScopedGlobal = Scoped<GlobalTraits>;

// One reference to a COM object.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { reset(); }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For functions that hand out a new reference through an out parameter.
  T** put() {
    reset();
    return &p_;
  }
  void reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }

 private:
  T* p_ = nullptr;
};

// OLE for this thread, from the start of the window to the end of the program.
class OleSession {
 public:
  OleSession() : hr_(::OleInitialize(nullptr)) {}
  ~OleSession() {
    if (SUCCEEDED(hr_)) ::OleUninitialize();
  }
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;
  HRESULT result() const { return hr_; }

 private:
  HRESULT hr_;
};

}  // namespace tips_window::win32
