/*
 * Loads a picture stored in an RCDATA resource of the program and shows it in a borderless child
 * window of the picture's own size. LoadPictureResource copies the resource bytes into movable
 * global memory, wraps that memory in a stream and decodes it with OleLoadPicture. Create decodes
 * and measures the picture before it creates the window, so size_ and himetric_ are set before any
 * paint. OnMessage follows the label's path: paint first, then click tracking, then the base
 * handler.
 */
#include "picture_control.h"

#include <cstring>

#include "units.h"

namespace tips_window::win32 {

using common::win32::ScopedGlobal;

namespace {
constexpr char kClassName[] = "DunvelloPicture";
}

ComPtr<IPicture> LoadPictureResource(const char* name) {
  ComPtr<IPicture> picture;
  // nullptr means the program's own module; the name is looked up only among RT_RCDATA resources.
  HRSRC found = ::FindResourceA(nullptr, name, reinterpret_cast<LPCSTR>(RT_RCDATA));
  if (!found) return picture;
  const DWORD size = ::SizeofResource(nullptr, found);
  HGLOBAL loaded = ::LoadResource(nullptr, found);  // resources need no freeing
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  // A resource that cannot be locked or has zero size gives an empty picture.
  if (!bytes || size == 0) return picture;

  // The stream takes its own copy of the bytes, which it frees when released.
  ScopedGlobal copy(::GlobalAlloc(GMEM_MOVEABLE, size));
  if (!copy.valid()) return picture;
  void* target = ::GlobalLock(copy.get());
  if (!target) return picture;
  std::memcpy(target, bytes, size);
  ::GlobalUnlock(copy.get());

  ComPtr<IStream> stream;
  // Passing TRUE makes the stream free the memory when it is released. On failure, copy still owns
  // the memory and frees it.
  if (FAILED(::CreateStreamOnHGlobal(copy.get(), TRUE, stream.put()))) return picture;
  // Ownership has passed to the stream, so the scoped owner lets go and does not free the memory a
  // second time.
  copy.release();
  ::OleLoadPicture(stream.get(), static_cast<LONG>(size), FALSE, IID_IPicture,
                   reinterpret_cast<void**>(picture.put()));
  // The result of OleLoadPicture is not checked; if decoding fails, picture stays empty and Create
  // reports false.
  return picture;
}

bool PictureControl::Create(HWND parent, int id, POINT at, const char* resourceName) {
  picture_ = LoadPictureResource(resourceName);
  if (!picture_) return false;
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture_->get_Width(&width);
  picture_->get_Height(&height);
  // The HIMETRIC extent is kept as the source rectangle that Paint passes to Render.
  himetric_ = {width, height};
  // The natural size is the decoded bitmap's own, whatever the screen's resolution.
  OLE_HANDLE handle = 0;
  BITMAP bitmap{};
  if (SUCCEEDED(picture_->get_Handle(&handle)) &&
      ::GetObjectA(reinterpret_cast<HGDIOBJ>(static_cast<UINT_PTR>(handle)), sizeof bitmap,
                   &bitmap)) {
    size_ = {bitmap.bmWidth, bitmap.bmHeight};
  } else {
    // Used when the picture has no bitmap handle that GetObjectA can read.
    size_ = {HimetricToPixels(width), HimetricToPixels(height)};
  }
  // For example, at (10, 20) with a 300 by 200 picture, the box is {10, 20, 310, 220}.
  RECT place{at.x, at.y, at.x + size_.cx, at.y + size_.cy};
  return ControlWindow::Create(kClassName, 0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, "", place,
                               parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

void PictureControl::Paint(HDC dc) const {
  // HIMETRIC runs bottom-up: start at the picture's top and go down with a negative height.
  picture_->Render(dc, 0, 0, size_.cx, size_.cy, 0, himetric_.cy, himetric_.cx, -himetric_.cy,
                   nullptr);
}

LRESULT PictureControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT painted = 0;
  if (PaintWholeBox(message, painted)) return painted;
  // Mouse messages are tracked as in LabelControl, and the base handler still runs for every
  // message that is not painted.
  NotifyParent(TrackClick(message, lParam));
  return ControlWindow::OnMessage(message, wParam, lParam);
}

}  // namespace tips_window::win32
