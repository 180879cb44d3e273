// The Windows side of the uninstaller's end-to-end tests, one command per run:
//   run PROGRAM [ARGS...]       start PROGRAM as the shell does (its folder as working folder),
//                               print "pid=N", wait, print "exit=N"
//   run-together A B [ARGS...]  start the programs A and B at the same moment (each with its
//                               folder as working folder), both with ARGS; wait for both, print
//                               "exit-a=N" and "exit-b=N"
//   wait-exit NAME TIMEOUT_MS   wait for a process with the executable NAME to appear and end,
//                               print "pid=N" when it appears and "exit=N" when it ends
//   wait-gone NAME TIMEOUT_MS   wait until no process with the executable NAME runs
//   close CAPTION               close the uninstaller's window of that caption (its close box)
//   answer CAPTION BUTTON [TIMEOUT_MS]
//                               wait for the message box CAPTION, print what it shows
//                               (text, buttons, default button, icon, owner) and the titles of
//                               its program's application window and main window, click BUTTON
//                               (yes, no or ok) and wait until the box has gone
//   kill PID                    end that process with exit code 99
//   attrib PATH HEX             set a file's attributes
//   temp                        print the temporary folder
//   sleep MS                    stay running (the stand-in for the main program)
// Exit code 0 on success, 2 on a bad command line, 3 when a wait timed out, 4 when a start failed.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "window_text.h"

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string Quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  return "\"" + argument + "\"";
}

// Starts `program` as the shell does, with its folder as working folder; null when it failed.
HANDLE StartAsShell(const std::string& program, const std::string& parameters) {
  const std::string folder = FolderOf(program);
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "open";
  info.lpFile = program.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExA(&info) || info.hProcess == nullptr) {
    std::printf("start failed: %lu\n", ::GetLastError());
    return nullptr;
  }
  return info.hProcess;
}

DWORD WaitAndClose(HANDLE process) {
  ::WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  ::CloseHandle(process);
  return code;
}

std::string Parameters(int argc, char** argv, int first) {
  std::string parameters;
  for (int i = first; i < argc; ++i) {
    parameters += (parameters.empty() ? "" : " ") + Quoted(argv[i]);
  }
  return parameters;
}

int Run(int argc, char** argv) {
  const HANDLE process = StartAsShell(argv[2], Parameters(argc, argv, 3));
  if (process == nullptr) return 4;
  std::printf("pid=%lu\n", ::GetProcessId(process));
  std::fflush(stdout);
  std::printf("exit=%lu\n", WaitAndClose(process));
  return 0;
}

// Both created suspended and then let go together, so that neither has a head start.
int RunTogether(int argc, char** argv) {
  const std::string parameters = Parameters(argc, argv, 4);
  PROCESS_INFORMATION processes[2] = {};
  int created = 0;
  for (; created < 2; ++created) {
    const std::string program = argv[2 + created];
    std::string commandLine = Quoted(program) + (parameters.empty() ? "" : " " + parameters);
    const std::string folder = FolderOf(program);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_SUSPENDED, nullptr, folder.c_str(), &startup,
                          &processes[created])) {
      std::printf("start failed: %lu\n", ::GetLastError());
      break;
    }
  }
  for (int i = 0; i < created; ++i) {
    if (created < 2) ::TerminateProcess(processes[i].hProcess, 99);
    ::ResumeThread(processes[i].hThread);
    ::CloseHandle(processes[i].hThread);
  }
  DWORD codes[2] = {};
  for (int i = 0; i < created; ++i) codes[i] = WaitAndClose(processes[i].hProcess);
  if (created < 2) return 4;
  std::printf("exit-a=%lu\nexit-b=%lu\n", codes[0], codes[1]);
  return 0;
}

DWORD FindProcess(const std::string& name) {
  DWORD found = 0;
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32First(snapshot, &entry); more && found == 0;
       more = ::Process32Next(snapshot, &entry)) {
    if (::lstrcmpiA(entry.szExeFile, name.c_str()) == 0) found = entry.th32ProcessID;
  }
  ::CloseHandle(snapshot);
  return found;
}

int WaitExit(const std::string& name, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  HANDLE process = nullptr;
  while (process == nullptr) {
    if (const DWORD id = FindProcess(name)) {
      process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    }
    if (process == nullptr) {
      if (::GetTickCount() - start > timeoutMs) {
        std::printf("no process %s\n", name.c_str());
        return 3;
      }
      ::Sleep(5);
    }
  }
  std::printf("pid=%lu\n", ::GetProcessId(process));
  std::fflush(stdout);
  if (::WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) {
    std::printf("still running\n");
    ::CloseHandle(process);
    return 3;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  ::CloseHandle(process);
  std::printf("exit=%lu\n", code);
  return 0;
}

int WaitGone(const std::string& name, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  while (FindProcess(name) != 0) {
    if (::GetTickCount() - start > timeoutMs) {
      std::printf("still running\n");
      return 3;
    }
    ::Sleep(20);
  }
  return 0;
}

int Close(const std::string& caption) {
  const HWND window = ::FindWindowA("TForm1", caption.c_str());
  if (window == nullptr) {
    std::printf("no window \"%s\"\n", caption.c_str());
    return 3;
  }
  ::PostMessageA(window, WM_CLOSE, 0, 0);
  return 0;
}

struct BoxContents {
  std::string text;
  HWND icon = nullptr;
};

BOOL CALLBACK ReadChild(HWND child, LPARAM context) {
  auto* contents = reinterpret_cast<BoxContents*>(context);
  if (::lstrcmpiA(ClassOf(child).c_str(), "Static") != 0 || !::IsWindowVisible(child)) return TRUE;
  if ((::GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    contents->icon = child;
  } else {
    contents->text += TextOf(child);
  }
  return TRUE;
}

// Icon handles belong to the process that loaded them, so the box's icon is told by its picture:
// what the screen shows is compared with each system icon drawn here on the same background.
std::string IconName(HWND iconControl) {
  if (iconControl == nullptr) return "none";
  RECT bounds{};
  ::GetWindowRect(iconControl, &bounds);
  const int size = ::GetSystemMetrics(SM_CXICON);
  HDC screen = ::GetDC(nullptr);
  HDC shown = ::CreateCompatibleDC(screen);
  HDC drawn = ::CreateCompatibleDC(screen);
  HBITMAP shownBits = ::CreateCompatibleBitmap(screen, size, size);
  HBITMAP drawnBits = ::CreateCompatibleBitmap(screen, size, size);
  HGDIOBJ oldShown = ::SelectObject(shown, shownBits);
  HGDIOBJ oldDrawn = ::SelectObject(drawn, drawnBits);
  ::BitBlt(shown, 0, 0, size, size, screen, bounds.left, bounds.top, SRCCOPY);
  const COLORREF background = ::GetPixel(shown, 0, 0);

  const struct {
    LPCSTR id;
    const char* name;
  } icons[] = {{IDI_QUESTION, "question"},
               {IDI_WARNING, "warning"},
               {IDI_INFORMATION, "information"},
               {IDI_ERROR, "error"}};
  std::string best = "other";
  int bestSame = size * size * 9 / 10;  // at least nine pixels of ten alike
  for (const auto& candidate : icons) {
    HBRUSH brush = ::CreateSolidBrush(background);
    RECT all{0, 0, size, size};
    ::FillRect(drawn, &all, brush);
    ::DeleteObject(brush);
    ::DrawIconEx(drawn, 0, 0, ::LoadIconA(nullptr, candidate.id), size, size, 0, nullptr, DI_NORMAL);
    int same = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) same += ::GetPixel(shown, x, y) == ::GetPixel(drawn, x, y);
    }
    if (same > bestSame) {
      bestSame = same;
      best = candidate.name;
    }
  }
  ::SelectObject(shown, oldShown);
  ::SelectObject(drawn, oldDrawn);
  ::DeleteObject(shownBits);
  ::DeleteObject(drawnBits);
  ::DeleteDC(shown);
  ::DeleteDC(drawn);
  ::ReleaseDC(nullptr, screen);
  return best;
}

// The titles of the uninstaller's two windows in the process that shows a box (the application
// window carries the program's title, shown or not).
struct ProgramWindows {
  DWORD processId = 0;
  std::string application = "(none)";
  std::string form = "(none)";
};

BOOL CALLBACK ReadProgramWindow(HWND window, LPARAM context) {
  auto* windows = reinterpret_cast<ProgramWindows*>(context);
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  if (processId != windows->processId) return TRUE;
  const std::string name = ClassOf(window);
  if (name == "TApplication") windows->application = TextOf(window);
  if (name == "TForm1") windows->form = TextOf(window);
  return TRUE;
}

// Line breaks are shown as "|", so that each box is one line of output.
std::string OneLine(const std::string& text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    line += (text[i] == '\n' || text[i] == '\r') ? '|' : text[i];
  }
  return line;
}

int Answer(const std::string& caption, const std::string& button, DWORD timeoutMs) {
  int id = 0;
  if (button == "yes") id = IDYES;
  if (button == "no") id = IDNO;
  if (button == "ok") id = IDOK;
  if (id == 0) return 2;
  const DWORD start = ::GetTickCount();
  HWND box = nullptr;
  while (box == nullptr || !::IsWindowVisible(box)) {
    if (::GetTickCount() - start > timeoutMs) {
      std::printf("no box \"%s\"\n", caption.c_str());
      return 3;
    }
    ::Sleep(20);
    box = ::FindWindowA("#32770", caption.c_str());
  }
  ::Sleep(100);  // let the box finish setting itself up

  BoxContents contents;
  ::EnumChildWindows(box, ReadChild, reinterpret_cast<LPARAM>(&contents));
  std::string buttons;
  for (const auto& [buttonId, name] : {std::pair{IDYES, "yes"}, {IDNO, "no"}, {IDOK, "ok"},
                                       {IDCANCEL, "cancel"}}) {
    const HWND control = ::GetDlgItem(box, buttonId);
    if (control != nullptr && ::IsWindowVisible(control)) {
      buttons += buttons.empty() ? name : std::string(",") + name;
    }
  }
  const char* defaultName = "none";
  for (const auto& [buttonId, name] : {std::pair{IDYES, "yes"}, {IDNO, "no"}, {IDOK, "ok"}}) {
    const HWND control = ::GetDlgItem(box, buttonId);
    if (control != nullptr && ::IsWindowVisible(control) &&
        (::GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      defaultName = name;
    }
  }
  const HWND owner = ::GetWindow(box, GW_OWNER);
  ProgramWindows windows;
  ::GetWindowThreadProcessId(box, &windows.processId);
  ::EnumWindows(ReadProgramWindow, reinterpret_cast<LPARAM>(&windows));
  std::printf("text=%s\nbuttons=%s\ndefault=%s\nicon=%s\nowner=%s\napplication=%s\nwindow=%s\n",
              OneLine(contents.text).c_str(), buttons.c_str(), defaultName,
              IconName(contents.icon).c_str(), owner == nullptr ? "none" : ClassOf(owner).c_str(),
              windows.application.c_str(), windows.form.c_str());
  std::fflush(stdout);

  ::SendMessageA(::GetDlgItem(box, id), BM_CLICK, 0, 0);
  while (::IsWindow(box)) {
    if (::GetTickCount() - start > timeoutMs) return 3;
    ::Sleep(20);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "run" && argc >= 3) return Run(argc, argv);
  if (command == "run-together" && argc >= 4) return RunTogether(argc, argv);
  if (command == "wait-gone" && argc == 4) {
    return WaitGone(argv[2], std::strtoul(argv[3], nullptr, 10));
  }
  if (command == "close" && argc == 3) return Close(argv[2]);
  if (command == "wait-exit" && argc == 4) return WaitExit(argv[2], std::strtoul(argv[3], nullptr, 10));
  if (command == "answer" && (argc == 4 || argc == 5)) {
    return Answer(argv[2], argv[3], argc == 5 ? std::strtoul(argv[4], nullptr, 10) : 30000);
  }
  if (command == "kill" && argc == 3) {
    const HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, std::strtoul(argv[2], nullptr, 10));
    const BOOL ended = process != nullptr && ::TerminateProcess(process, 99);
    if (process != nullptr) ::CloseHandle(process);
    return ended ? 0 : 4;
  }
  if (command == "attrib" && argc == 4) {
    return ::SetFileAttributesA(argv[2], std::strtoul(argv[3], nullptr, 16)) ? 0 : 4;
  }
  if (command == "temp" && argc == 2) {
    static char path[32768];
    ::GetTempPathA(sizeof(path), path);
    std::printf("%s\n", path);
    return 0;
  }
  if (command == "sleep" && argc == 3) {
    ::Sleep(std::strtoul(argv[2], nullptr, 10));
    return 0;
  }
  std::fprintf(stderr, "usage: see the top of e2e_helper.cpp\n");
  return 2;
}
