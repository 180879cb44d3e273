// A picture: a JPEG built into the program, shown at its natural size without a border.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include "common/win32/scoped_win.h"
#include "control_window.h"

namespace tips_window::win32 {

using common::win32::ComPtr;

// Decodes the RCDATA resource `name` of the program with OleLoadPicture; empty when it fails.
ComPtr<IPicture> LoadPictureResource(const char* name);

class PictureControl : public ControlWindow {
 public:
  // Places the picture's top-left corner at `at`; the box takes the picture's own size.
  // False when the picture cannot be decoded or the window cannot be created.
  bool Create(HWND parent, int id, POINT at, const char* resourceName);

  SIZE size() const { return size_; }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc) const override;  // the picture covers the whole box

 private:
  ComPtr<IPicture> picture_;
  SIZE size_{};
  SIZE himetric_{};
};

}  // namespace tips_window::win32
