// The uninstaller's window on the platform itself: its look, its progress bar, and the window
// operations of the port acting on it.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

#include "win32/application.h"
#include "win32/form1.h"
#include "win32/win32_system.h"
#include "window_text.h"

namespace {

using uninstaller::BoxOwner;
using uninstaller::win32::Application;
using uninstaller::win32::Form1;
using uninstaller::win32::Win32System;

// GetWindowRect gives screen coordinates; MapWindowPoints from the screen (null) to the parent
// treats the RECT as two POINTs, its top-left and bottom-right corners, and turns both into the
// parent's client coordinates.
RECT BoundsInParent(HWND child) {
  RECT bounds{};
  ::GetWindowRect(child, &bounds);
  ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

// Each test gets a fresh application window, a form owned by it and a port attached to both; the
// form's activation callback counts each activation and then runs whatever the test put in
// whenActivated_.
class Form1OnThePlatform : public ::testing::Test {
 protected:
  Form1OnThePlatform()
      : application_(::GetModuleHandleA(nullptr), "Ostrum Uninstaller"),
        form_(::GetModuleHandleA(nullptr), application_, [this] {
          ++activations_;
          if (whenActivated_) whenActivated_();
        }) {
    // Binds the port to these two windows, so that its window calls below act on them.
    system_.AttachWindows(application_, form_);
  }

  // Members are built in the order they are declared, so application_ exists before form_ is
  // handed it as owner.
  Application application_;
  Form1 form_;
  Win32System system_;
  int activations_ = 0;
  std::function<void()> whenActivated_;
};

TEST_F(Form1OnThePlatform, LooksAsDescribed) {
  const HWND window = form_.handle();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ClassOf(window), "TForm1");
  EXPECT_EQ(TextOf(window), "Uninstall");
  EXPECT_EQ(::GetWindow(window, GW_OWNER), application_.handle());
  EXPECT_FALSE(::IsWindowVisible(window)) << "hidden until the message loop shows it";

  RECT client{};
  ::GetClientRect(window, &client);
  EXPECT_EQ(client.right, 344);
  EXPECT_EQ(client.bottom, 46);

  // Centred on the screen.
  RECT outer{};
  ::GetWindowRect(window, &outer);
  // Centred with integer division: a 1024-pixel-wide screen and a 350-pixel-wide window give a
  // left edge of (1024 - 350) / 2 = 337.
  EXPECT_EQ(outer.left, (::GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2);
  EXPECT_EQ(outer.top, (::GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2);

  // Fixed single border, system menu and close box only.
  const LONG style = ::GetWindowLongA(window, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);

  // The class brush is stored as the system colour index plus one, the Win32 way of naming a
  // system colour as a background brush.
  EXPECT_EQ(::GetClassLongPtrA(window, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);

  const HWND bar = form_.progressBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(ClassOf(bar), "msctls_progress32");
  EXPECT_EQ(::GetParent(bar), window);
  const RECT bounds = BoundsInParent(bar);
  // Inside the 344 by 46 client area, the bar leaves 8 pixels on its left and 344 - 8 - 329 = 7 on
  // its right, 11 above it and 46 - 11 - 25 = 10 below it.
  EXPECT_EQ(bounds.left, 8);
  EXPECT_EQ(bounds.top, 11);
  EXPECT_EQ(bounds.right - bounds.left, 329);
  EXPECT_EQ(bounds.bottom - bounds.top, 25);
  // With TRUE, PBM_GETRANGE returns the low limit; with FALSE, it returns the high limit.
  EXPECT_EQ(::SendMessageA(bar, PBM_GETRANGE, TRUE, 0), 0);
  EXPECT_EQ(::SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 100);
  EXPECT_EQ(::SendMessageA(bar, PBM_GETPOS, 0, 0), 0);

  const auto font = reinterpret_cast<HFONT>(::SendMessageA(bar, WM_GETFONT, 0, 0));
  LOGFONTA logFont{};
  ASSERT_TRUE(::GetObjectA(font, sizeof(logFont), &logFont));
  EXPECT_STREQ(logFont.lfFaceName, "MS Sans Serif");
  // A negative height asks for the character height without internal leading.
  EXPECT_EQ(logFont.lfHeight, -11);
  EXPECT_EQ(logFont.lfWeight, FW_NORMAL);
  EXPECT_EQ(logFont.lfCharSet, DEFAULT_CHARSET);
}

TEST_F(Form1OnThePlatform, WindowOperationsOfThePort) {
  const HWND window = form_.handle();
  RECT before{};
  ::GetWindowRect(window, &before);
  // Only the top moves; a negative value is kept as given and not clamped to the screen.
  system_.SetWindowTop(-200);
  RECT after{};
  ::GetWindowRect(window, &after);
  EXPECT_EQ(after.top, -200);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);

  // The "%n" checks that the caption is passed on as plain text and not used as a format string.
  system_.SetWindowTextA("Caption %n");
  EXPECT_EQ(TextOf(window), "Caption %n");
  system_.SetApplicationTitle("Title");
  EXPECT_EQ(TextOf(application_.handle()), "Title");

  // The repeated 38 and the fall from 100 back to 0 check that setting an unchanged value and
  // moving backwards both take effect.
  for (int position : {0, 38, 38, 100, 0}) {
    system_.SetProgressBarPosition(position);
    EXPECT_EQ(::SendMessageA(form_.progressBar(), PBM_GETPOS, 0, 0), position);
  }
}

TEST_F(Form1OnThePlatform, ActivatedOnceThenClosedAsTheDriverDoes) {
  bool applicationShown = false;
  bool applicationHidden = false;
  whenActivated_ = [&] {
    // The check after Run then sees a count above one.
    if (activations_ > 1) return;  // a second run would be the fault; let the check below see it
    system_.ProcessMessages();
    // Another window takes the activation and gives it back: still the first activation only.
    HWND other = ::CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10,
                                   nullptr, nullptr, nullptr, nullptr);
    ::SetActiveWindow(other);
    ::SetActiveWindow(form_.handle());
    ::DestroyWindow(other);
    system_.ProcessMessages();
    // Visibility is read before and after the hide, so that each state is checked inside the loop.
    applicationShown = ::IsWindowVisible(application_.handle()) != FALSE;
    system_.ShowApplicationWindow(SW_HIDE);
    applicationHidden = ::IsWindowVisible(application_.handle()) == FALSE;
    system_.CloseMainWindow();
    system_.ProcessMessages();  // the window stays responsive after the close
  };
  // whenActivated_ runs inside this call, during the form's activation.
  application_.Run(form_.handle());  // returns once the window was closed
  EXPECT_EQ(activations_, 1);
  EXPECT_TRUE(application_.Terminated());
  EXPECT_TRUE(applicationShown);
  EXPECT_TRUE(applicationHidden);
  EXPECT_TRUE(::IsWindow(form_.handle())) << "closing ends the loop; the window goes with the program";
}

TEST_F(Form1OnThePlatform, CloseBoxEndsTheLoopOnlyAfterTheHandlerReturns) {
  bool stillRunning = false;
  whenActivated_ = [&] {
    ::PostMessageA(form_.handle(), WM_CLOSE, 0, 0);
    // The posted WM_CLOSE is handled here, inside the handler; stillRunning shows that the handler
    // still reaches its end afterwards.
    system_.ProcessMessages();
    stillRunning = true;  // the handler goes on to its end
  };
  application_.Run(form_.handle());
  EXPECT_TRUE(stillRunning);
  EXPECT_TRUE(application_.Terminated());
}

}  // namespace
