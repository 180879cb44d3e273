// Move-only owners of the Win32 and COM resources both programs hold: each is released once, on
// every way out, and none can be copied.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <utility>

namespace common::win32 {

template <typename Traits>
class Scoped {
 public:
  using Handle = typename Traits::Handle;

  Scoped() = default;
  explicit Scoped(Handle h) : h_(h) {}
  ~Scoped() { reset(); }
  Scoped(Scoped&& other) noexcept : h_(std::exchange(other.h_, Traits::Empty())) {}
  Scoped& operator=(Scoped&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = std::exchange(other.h_, Traits::Empty());
    }
    return *this;
  }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;

  Handle get() const { return h_; }
  bool valid() const { return Traits::IsValid(h_); }
  void reset(Handle h = Traits::Empty()) {
    if (Traits::IsValid(h_)) Traits::Close(h_);
    h_ = h;
  }
  Handle release() { return std::exchange(h_, Traits::Empty()); }

 private:
  Handle h_ = Traits::Empty();
};

// Handles for which null alone means "none".
template <typename H>
struct NullIsEmpty {
  using Handle = H;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
};

// Kernel handles: both null and INVALID_HANDLE_VALUE mean "none".
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::CloseHandle(h); }
};
using ScopedHandle = Scoped<KernelHandleTraits>;

struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle Empty() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::FindClose(h); }
};
using ScopedFindHandle = Scoped<FindHandleTraits>;

struct RegKeyTraits : NullIsEmpty<HKEY> {
  static void Close(Handle h) { ::RegCloseKey(h); }
};
using ScopedRegKey = Scoped<RegKeyTraits>;

struct LibraryTraits : NullIsEmpty<HMODULE> {
  static void Close(Handle h) { ::FreeLibrary(h); }
};
using ScopedLibrary = Scoped<LibraryTraits>;

struct WindowTraits : NullIsEmpty<HWND> {
  static void Close(Handle h) { ::DestroyWindow(h); }
};
using ScopedWindow = Scoped<WindowTraits>;

// Fonts, brushes and bitmaps that we created.
struct GdiObjectTraits : NullIsEmpty<HGDIOBJ> {
  static void Close(Handle h) { ::DeleteObject(h); }
};
using ScopedGdiObject = Scoped<GdiObjectTraits>;

struct IconTraits : NullIsEmpty<HICON> {
  static void Close(Handle h) { ::DestroyIcon(h); }
};
using ScopedIcon = Scoped<IconTraits>;

struct BstrTraits : NullIsEmpty<BSTR> {
  static void Close(Handle h) { ::SysFreeString(h); }
};
using ScopedBstr = Scoped<BstrTraits>;

struct GlobalTraits : NullIsEmpty<HGLOBAL> {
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

}  // namespace common::win32
