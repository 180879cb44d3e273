// Move-only owners of Win32 resources: each closes its handle once, on every way out.
#pragma once

#include <windows.h>

#include <utility>

namespace uninstaller::win32 {

// Owns one handle of the kind Traits describes. Traits supplies the Handle type, the Empty value
// held when nothing is owned, the IsValid test and the Close call. Copying is deleted so that only
// one owner can close a handle.
template <typename Traits>
class Scoped {
 public:
  using Handle = typename Traits::Handle;

  Scoped() = default;
  explicit Scoped(Handle h) : h_(h) {}
  ~Scoped() { reset(); }
  // Takes the handle and leaves the source holding Empty, so the source's destructor closes
  // nothing.
  Scoped(Scoped&& other) noexcept : h_(std::exchange(other.h_, Traits::Empty())) {}
  Scoped& operator=(Scoped&& other) noexcept {
    // The self-move check keeps a = std::move(a) from closing the handle it is about to keep.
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
  // Closes the current handle only if IsValid accepts it, then owns h; with no argument it just
  // empties the owner.
  void reset(Handle h = Traits::Empty()) {
    if (Traits::IsValid(h_)) Traits::Close(h_);
    h_ = h;
  }
  // Gives up ownership without closing, so the caller must close the returned handle.
  Handle release() { return std::exchange(h_, Traits::Empty()); }

 private:
  Handle h_ = Traits::Empty();
};

// Kernel handles: both null and INVALID_HANDLE_VALUE mean "none".
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::CloseHandle(h); }
};
using ScopedHandle = Scoped<KernelHandleTraits>;

// Find handles use INVALID_HANDLE_VALUE as Empty, the value FindFirstFile returns on failure;
// IsValid still rejects null as well.
struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle Empty() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::FindClose(h); }
};
using ScopedFindHandle = Scoped<FindHandleTraits>;

struct RegKeyTraits {
  using Handle = HKEY;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::RegCloseKey(h); }
};
using ScopedRegKey = Scoped<RegKeyTraits>;

struct LibraryTraits {
  using Handle = HMODULE;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::FreeLibrary(h); }
};
using ScopedLibrary = Scoped<LibraryTraits>;

struct WindowTraits {
  using Handle = HWND;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::DestroyWindow(h); }
};
using ScopedWindow = Scoped<WindowTraits>;

// A font, brush or other GDI object that we created.
struct GdiObjectTraits {
  using Handle = HGDIOBJ;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::DeleteObject(h); }
};
using ScopedGdiObject = Scoped<GdiObjectTraits>;

}  // namespace uninstaller::win32
