// Reads and drives windows of other programs for the test driver; prints key=value lines.
//   window_probe window TITLE    the top-level window with exactly that title: its and its client
//                                area's origin on the screen, client size, visibility, frame,
//                                whether it is the active (foreground) window and minimized
//   window_probe focus TITLE     the window class and client-area place of the control that has the
//                                keyboard focus in that window's thread
//   window_probe tabwalk TITLE   the stops of the dialog manager's own Tab walk through that
//                                window (GetNextDlgTabItem from its first stop, once round): the
//                                class and client-area place of each, as stop<n>=CLASS,X,Y
//   window_probe close TITLE     asks that window to close (WM_CLOSE)
//   window_probe minimize TITLE  minimizes that window as its caption button does (SC_MINIMIZE)
//   window_probe restore TITLE   restores it as a click on its taskbar button does (SC_RESTORE)
//   window_probe other TITLE     shows a small window of its own with that title near the screen's
//                                top-right corner, which becomes the active window; prints its
//                                client area's origin, then runs until that window is closed
//   window_probe box CAPTION     a message box with that caption: its text and its owner's
//                                visibility; then presses its OK button
//   window_probe syscolor INDEX  a system colour as red, green, blue
//   window_probe text TITLE X Y  the text of the innermost control at that client point of that
//                                window, as hexadecimal ANSI bytes
//   window_probe drawtext BMP WIDTH HEIGHT FACE HUNDREDTHS WEIGHT FORMAT FORE BACK TEXT
//                                draws TEXT (hexadecimal ANSI bytes) with DrawTextA and FORMAT into
//                                a WIDTH x HEIGHT box of colour BACK ("r,g,b") in colour FORE, in
//                                the font of that face, size (hundredths of a point, at the
//                                screen's resolution) and weight, and writes the box to BMP; prints
//                                the face that the system chose and the size that DT_CALCRECT
//                                gives for the same text and format in a box WIDTH wide
// Exit code 0 when the window was found, 1 when not, 2 for a wrong command line.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Window(const char* title) {
  HWND window = ::FindWindowA(nullptr, title);
  if (!window) return 1;
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  RECT client{};
  ::GetClientRect(window, &client);
  RECT frame{};
  ::GetWindowRect(window, &frame);
  const LONG style = ::GetWindowLongA(window, GWL_STYLE);
  std::printf("client_x=%ld\nclient_y=%ld\nclient_width=%ld\nclient_height=%ld\n", origin.x,
              origin.y, client.right - client.left, client.bottom - client.top);
  std::printf("window_x=%ld\nwindow_y=%ld\n", frame.left, frame.top);
  std::printf("visible=%d\nsizable=%d\n", ::IsWindowVisible(window) ? 1 : 0,
              (style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW ? 1 : 0);
  std::printf("active=%d\nminimized=%d\n", ::GetForegroundWindow() == window ? 1 : 0,
              ::IsIconic(window) ? 1 : 0);
  return 0;
}

int Focus(const char* title) {
  HWND window = ::FindWindowA(nullptr, title);
  if (!window) return 1;
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &thread) ||
      !thread.hwndFocus) {
    return 1;
  }
  char className[256] = {};
  ::GetClassNameA(thread.hwndFocus, className, sizeof className);
  RECT place{};
  ::GetWindowRect(thread.hwndFocus, &place);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
  std::printf("class=%s\nx=%ld\ny=%ld\n", className, place.left, place.top);
  return 0;
}

int TabWalk(const char* title) {
  HWND window = ::FindWindowA(nullptr, title);
  if (!window) return 1;
  HWND first = ::GetNextDlgTabItem(window, nullptr, FALSE);
  HWND stop = first;
  for (int n = 0; stop && n < 64; ++n) {
    char className[256] = {};
    ::GetClassNameA(stop, className, sizeof className);
    RECT place{};
    ::GetWindowRect(stop, &place);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    std::printf("stop%d=%s,%ld,%ld\n", n, className, place.left, place.top);
    stop = ::GetNextDlgTabItem(window, stop, FALSE);
    if (stop == first) break;
  }
  return 0;
}

int Close(const char* title) {
  HWND window = ::FindWindowA(nullptr, title);
  if (!window) return 1;
  ::PostMessageA(window, WM_CLOSE, 0, 0);
  return 0;
}

int SysCommand(const char* title, WPARAM command) {
  HWND window = ::FindWindowA(nullptr, title);
  if (!window) return 1;
  ::PostMessageA(window, WM_SYSCOMMAND, command, 0);
  return 0;
}

LRESULT CALLBACK OtherProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

int Other(const char* title) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &OtherProcedure;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "ProbeOtherWindow";
  if (!::RegisterClassA(&wc)) return 1;
  const int width = 320;
  const int height = 200;
  HWND window = ::CreateWindowExA(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW,
                                  ::GetSystemMetrics(SM_CXSCREEN) - width - 20, 20, width, height,
                                  nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return 1;
  ::ShowWindow(window, SW_SHOWNORMAL);
  ::SetForegroundWindow(window);
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  std::printf("client_x=%ld\nclient_y=%ld\n", origin.x, origin.y);
  std::fflush(stdout);
  MSG message{};
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  return 0;
}

// A message box's text is its static control, which has the identifier 0xFFFF.
int Box(const char* caption) {
  HWND box = ::FindWindowA("#32770", caption);
  if (!box) return 1;
  char text[2048] = {};
  ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  for (char* c = text; *c; ++c) {
    if (*c == '\r' || *c == '\n') *c = ' ';
  }
  HWND owner = ::GetWindow(box, GW_OWNER);
  std::printf("text=%s\nowner_visible=%d\n", text, owner && ::IsWindowVisible(owner) ? 1 : 0);
  std::fflush(stdout);
  HWND ok = ::GetDlgItem(box, IDOK);
  if (ok) ::SendMessageA(ok, BM_CLICK, 0, 0);
  return 0;
}

int SysColor(const char* index) {
  const COLORREF c = ::GetSysColor(std::atoi(index));
  std::printf("red=%d\ngreen=%d\nblue=%d\n", GetRValue(c), GetGValue(c), GetBValue(c));
  return 0;
}

int Text(const char* title, const char* x, const char* y) {
  HWND window = ::FindWindowA(nullptr, title);
  if (!window) return 1;
  POINT at{std::atoi(x), std::atoi(y)};
  HWND control = window;
  for (;;) {
    HWND inner = ::ChildWindowFromPointEx(control, at, CWP_SKIPINVISIBLE);
    if (!inner || inner == control) break;
    ::MapWindowPoints(control, inner, &at, 1);
    control = inner;
  }
  char text[4096] = {};
  const int length = ::GetWindowTextA(control, text, sizeof text);
  std::printf("text=");
  for (int i = 0; i < length; ++i) std::printf("%02x", static_cast<unsigned char>(text[i]));
  std::printf("\n");
  return 0;
}

COLORREF ParseColour(const char* text) {
  int r = 0, g = 0, b = 0;
  std::sscanf(text, "%d,%d,%d", &r, &g, &b);
  return RGB(r, g, b);
}

std::string ParseHex(const char* hex) {
  std::string bytes;
  for (std::size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
    const char pair[3] = {hex[i], hex[i + 1], 0};
    bytes.push_back(static_cast<char>(std::strtoul(pair, nullptr, 16)));
  }
  return bytes;
}

// A 24-bit bottom-up BMP of the DIB section's top-down rows.
bool WriteBmp(const char* path, const unsigned char* rows, int width, int height) {
  const int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(stride * height);
  FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  std::fwrite(&file, sizeof file, 1, out);
  std::fwrite(&info, sizeof info, 1, out);
  for (int row = height - 1; row >= 0; --row) std::fwrite(rows + row * stride, stride, 1, out);
  return std::fclose(out) == 0;
}

int DrawTextBox(char** argv) {
  const char* path = argv[2];
  const int width = std::atoi(argv[3]);
  const int height = std::atoi(argv[4]);
  const int hundredths = std::atoi(argv[6]);
  const UINT format = static_cast<UINT>(std::strtoul(argv[8], nullptr, 0));
  const std::string text = ParseHex(argv[11]);

  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  HDC dc = ::CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = -height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dc || !bitmap) return 1;
  HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);

  LOGFONTA lf{};
  lf.lfHeight = -((hundredths * dpi + 3600) / 7200);
  lf.lfWeight = std::atoi(argv[7]);
  lf.lfCharSet = ANSI_CHARSET;
  std::strncpy(lf.lfFaceName, argv[5], LF_FACESIZE - 1);
  HFONT font = ::CreateFontIndirectA(&lf);
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  char face[LF_FACESIZE] = {};
  ::GetTextFaceA(dc, sizeof face, face);

  RECT box{0, 0, width, height};
  HBRUSH back = ::CreateSolidBrush(ParseColour(argv[10]));
  ::FillRect(dc, &box, back);
  ::SetTextColor(dc, ParseColour(argv[9]));
  ::SetBkMode(dc, TRANSPARENT);
  ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
  RECT needed{0, 0, width, 0};
  ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &needed,
              (format & ~(DT_VCENTER | DT_END_ELLIPSIS)) | DT_CALCRECT);
  ::GdiFlush();
  const bool written = WriteBmp(path, static_cast<unsigned char*>(bits), width, height);

  ::SelectObject(dc, oldFont);
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(font);
  ::DeleteObject(back);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  std::printf("face=%s\nneeded_width=%ld\nneeded_height=%ld\n", face,
              needed.right - needed.left, needed.bottom - needed.top);
  return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 12 && std::strcmp(argv[1], "drawtext") == 0) return DrawTextBox(argv);
  if (argc == 5 && std::strcmp(argv[1], "text") == 0) return Text(argv[2], argv[3], argv[4]);
  if (argc != 3) return 2;
  const char* command = argv[1];
  if (std::strcmp(command, "window") == 0) return Window(argv[2]);
  if (std::strcmp(command, "focus") == 0) return Focus(argv[2]);
  if (std::strcmp(command, "tabwalk") == 0) return TabWalk(argv[2]);
  if (std::strcmp(command, "close") == 0) return Close(argv[2]);
  if (std::strcmp(command, "minimize") == 0) return SysCommand(argv[2], SC_MINIMIZE);
  if (std::strcmp(command, "restore") == 0) return SysCommand(argv[2], SC_RESTORE);
  if (std::strcmp(command, "other") == 0) return Other(argv[2]);
  if (std::strcmp(command, "box") == 0) return Box(argv[2]);
  if (std::strcmp(command, "syscolor") == 0) return SysColor(argv[2]);
  return 2;
}
