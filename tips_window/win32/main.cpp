// The program's start hands control to the forms runtime, whose start-up object is the one window.
#include <windows.h>

#include <string>

#include "common/win32/scoped_win.h"
#include "dunvello_form.h"
#include "forms_runtime.h"
#include "win32_loader.h"
#include "window_description.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace tips_window;
  // Declared first, so OLE is uninitialized last, after every other local here has been destroyed.
  common::win32::OleSession ole;
  win32::Win32Loader loader;
  DeclaredShellExecuteA shellExecute(loader);
  const WindowDescription& description = MainWindowDescription();
  win32::FormsRuntime runtime(description);

  std::string failure;
  if (FAILED(ole.result())) failure = "OLE could not be started";
  // Build runs only when OLE started, and a failure it reports is stored in the same message.
  if (failure.empty()) runtime.Build(failure);
  BrowserPane* webBrowser2 = runtime.Pane("WebBrowser2");
  BrowserPane* webBrowser3 = runtime.Pane("WebBrowser3");
  TimerControl* timer1 = runtime.Timer("Timer1");
  // Checked only when nothing failed earlier, so the first reason found is the one that is shown.
  if (failure.empty() && !(webBrowser2 && webBrowser3 && timer1)) {
    failure = "the window description lacks a control the handlers use";
  }
  if (!failure.empty()) {
    runtime.Fail(description.window.name + " cannot start: " + failure + ".");
    return 1;
  }

  // The form holds references to controls owned by runtime. Because it is declared after runtime,
  // it is destroyed first.
  DunvelloForm form(*webBrowser2, *webBrowser3, *timer1, shellExecute);
  return runtime.Run(form);
}
