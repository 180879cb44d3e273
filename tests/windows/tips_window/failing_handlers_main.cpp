// The real window and forms runtime with one control whose calls fail, to see what the runtime does
// with an error that leaves a handler.   Dunvello_failing load|timer
//   load   WebBrowser3 fails every call: Form_Load fails before the window is first shown
//   timer  Timer1 fails the write of Enabled: the first tick fails before WebBrowser2 is touched
#include <windows.h>

#include <cstring>
#include <string>

#include "common/win32/scoped_win.h"
#include "dunvello_form.h"
#include "forms_runtime.h"
#include "win32_loader.h"
#include "window_description.h"

namespace {

constexpr tips_window::HResult kFailure = static_cast<tips_window::HResult>(0x80004005);

class FailingPane : public tips_window::BrowserPane {
 public:
  tips_window::HResult Navigate(const std::u16string&) override { return kFailure; }
  tips_window::HResult Stop() override { return kFailure; }
  tips_window::HResult put_Silent(bool) override { return kFailure; }
};

// The runtime's own timer keeps ticking: only the handler's write fails.
class FailingTimer : public tips_window::TimerControl {
 public:
  tips_window::HResult put_Enabled(bool) override { return kFailure; }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  using namespace tips_window;
  const bool failLoad = std::strcmp(commandLine, "load") == 0;
  if (!failLoad && std::strcmp(commandLine, "timer") != 0) return 2;

  common::win32::OleSession ole;
  win32::Win32Loader loader;
  DeclaredShellExecuteA shellExecute(loader);
  win32::FormsRuntime runtime(MainWindowDescription());
  std::string failure;
  if (FAILED(ole.result()) || !runtime.Build(failure)) return 3;

  FailingPane failingPane;
  FailingTimer failingTimer;
  BrowserPane& webBrowser3 = failLoad ? failingPane : *runtime.Pane("WebBrowser3");
  TimerControl& timer1 = failLoad ? *runtime.Timer("Timer1") : failingTimer;
  DunvelloForm form(*runtime.Pane("WebBrowser2"), webBrowser3, timer1, shellExecute);
  return runtime.Run(form);
}
