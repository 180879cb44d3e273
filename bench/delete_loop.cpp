// The two yardsticks of the uninstaller's benchmark, and its stopwatch:
//   delete_loop loop LIST       delete the list's files (lines "F path", first to last) with
//                               DeleteFileA, then its folders (lines "D path", last to first) with
//                               RemoveDirectoryA; print "ms=..." and how many calls failed
//   delete_loop script INI      the same through the script: the key lists of [Files] and
//                               [Folders] and every entry read with GetPrivateProfileStringA, files
//                               first key first, folders last key first
//   delete_loop tree DIR         delete the folder DIR with everything in it: each folder listed
//                               with FindFirstFileW / FindNextFileW, its files deleted with
//                               DeleteFileW and its subfolders the same way, depth first, then
//                               the folder removed with RemoveDirectoryW; print "ms=..." and how
//                               many calls failed
//   delete_loop stages NAME DIR PROGRAM [ARGS]
//                               start PROGRAM in DIR, wait for it and then for the program NAME
//                               that it started; print "first_ms=..." and "first_exit=..." of the
//                               first, "ms=..." of the two together and "exit=..." of the second
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

int Loop(const char* listFile) {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::ifstream list(listFile);
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 3) continue;
    (line[0] == 'F' ? files : folders).push_back(line.substr(2));
  }
  int failed = 0;
  LARGE_INTEGER start, end;
  ::QueryPerformanceCounter(&start);
  for (const std::string& file : files) failed += !::DeleteFileA(file.c_str());
  for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
    failed += !::RemoveDirectoryA(folder->c_str());
  }
  ::QueryPerformanceCounter(&end);
  std::printf("ms=%.1f\nentries=%zu\nfailed=%d\n", Milliseconds(start, end),
              files.size() + folders.size(), failed);
  return 0;
}

// The section's key names, read once into a buffer large enough for any script the benchmark writes.
std::vector<std::string> Keys(const char* section, const char* script) {
  std::vector<char> buffer(1 << 22);
  const DWORD length = ::GetPrivateProfileStringA(section, nullptr, "", buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), script);
  std::vector<std::string> keys;
  for (DWORD at = 0; at < length;) {
    const std::string key(buffer.data() + at);
    at += static_cast<DWORD>(key.size()) + 1;
    if (!key.empty()) keys.push_back(key);
  }
  return keys;
}

std::string Entry(const char* section, const std::string& key, const char* script) {
  char value[2048];
  const DWORD length =
      ::GetPrivateProfileStringA(section, key.c_str(), "", value, sizeof(value), script);
  return std::string(value, length);
}

// The least an uninstaller that reads its script entry by entry can do.
int Script(const char* script) {
  int failed = 0;
  LARGE_INTEGER start, end;
  ::QueryPerformanceCounter(&start);
  const std::vector<std::string> files = Keys("Files", script);
  for (const std::string& key : files) {
    failed += !::DeleteFileA(Entry("Files", key, script).c_str());
  }
  const std::vector<std::string> folders = Keys("Folders", script);
  for (auto key = folders.rbegin(); key != folders.rend(); ++key) {
    failed += !::RemoveDirectoryA(Entry("Folders", *key, script).c_str());
  }
  ::QueryPerformanceCounter(&end);
  std::printf("ms=%.1f\nentries=%zu\nfailed=%d\n", Milliseconds(start, end),
              files.size() + folders.size(), failed);
  return 0;
}

// The least a removal of a whole tree can do.
int DeleteTree(const std::wstring& folder) {
  int failed = 0;
  WIN32_FIND_DATAW found;
  const HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        failed += DeleteTree(path);
      } else {
        failed += !::DeleteFileW(path.c_str());
      }
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
  }
  return failed + !::RemoveDirectoryW(folder.c_str());
}

int Tree(const char* folder) {
  const std::string ansi = folder;
  const std::wstring wide(ansi.begin(), ansi.end());
  LARGE_INTEGER start, end;
  ::QueryPerformanceCounter(&start);
  const int failed = DeleteTree(wide);
  ::QueryPerformanceCounter(&end);
  std::printf("ms=%.1f\nfailed=%d\n", Milliseconds(start, end), failed);
  return 0;
}

// Starts argv[first + 1] with its arguments in the folder argv[first]; waits for it and returns its
// exit code, or -1 when it could not be started.
long StartAndWait(int argc, char** argv, int first) {
  std::string commandLine = std::string("\"") + argv[first + 1] + "\"";
  for (int i = first + 2; i < argc; ++i) commandLine += std::string(" ") + argv[i];
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        argv[first], &startup, &process)) {
    std::printf("start failed: %lu\n", ::GetLastError());
    return -1;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return static_cast<long>(code);
}

// Waits for the running program of that executable name; its exit code, or -1 when none runs.
long WaitForProgram(const char* name) {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  HANDLE process = nullptr;
  for (BOOL more = ::Process32First(snapshot, &entry); more && process == nullptr;
       more = ::Process32Next(snapshot, &entry)) {
    if (::lstrcmpiA(entry.szExeFile, name) == 0) {
      process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                              entry.th32ProcessID);
    }
  }
  ::CloseHandle(snapshot);
  if (process == nullptr) return -1;
  ::WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  ::CloseHandle(process);
  return static_cast<long>(code);
}

int Stages(int argc, char** argv) {
  LARGE_INTEGER start, between, end;
  ::QueryPerformanceCounter(&start);
  const long first = StartAndWait(argc, argv, 3);
  ::QueryPerformanceCounter(&between);
  if (first == -1) return 1;
  const long second = WaitForProgram(argv[2]);
  ::QueryPerformanceCounter(&end);
  std::printf("first_ms=%.1f\nfirst_exit=%ld\nms=%.1f\nexit=%ld\n", Milliseconds(start, between),
              first, Milliseconds(start, end), second);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "loop" && argc == 3) return Loop(argv[2]);
  if (command == "script" && argc == 3) return Script(argv[2]);
  if (command == "tree" && argc == 3) return Tree(argv[2]);
  if (command == "stages" && argc >= 5) return Stages(argc, argv);
  std::fprintf(stderr, "usage: delete_loop loop LIST | script INI | tree DIR |\n"
               "       stages NAME DIR PROGRAM [ARGS]\n");
  return 2;
}
