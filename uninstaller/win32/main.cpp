// The program block: the application with its title, the window Form1 (whose creation runs the
// create handler), then the message loop until the window closes.
#include <windows.h>

#include "application.h"
#include "form1.h"
#include "stage_names.h"
#include "start_up.h"
#include "uninstaller_state.h"
#include "win32_system.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  using namespace uninstaller;
  win32::Application application(instance, kApplicationTitle);
  win32::Win32System system;
  UninstallerState state;
  win32::Form1 form(instance, application, [&] { FormActivate(system, state); });
  system.AttachWindows(application, form);
  FormCreate(system, state);  // ends the process unless this is the second stage
  application.Run(form.handle());
  return 0;
}
