// A window's text and class name, for the test programs that look at the uninstaller's windows.
#pragma once

#include <windows.h>

#include <string>

inline std::string TextOf(HWND window) {
  char text[4096] = {};
  ::GetWindowTextA(window, text, sizeof(text));
  return text;
}

inline std::string ClassOf(HWND window) {
  char name[256] = {};
  ::GetClassNameA(window, name, sizeof(name));
  return name;
}
