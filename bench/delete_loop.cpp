// The yardstick for the uninstaller's benchmark, and its stopwatch:
//   delete_loop loop LIST       delete the list's files (lines "F path", first to last) with
//                               DeleteFileA, then its folders (lines "D path", last to first) with
//                               RemoveDirectoryA; print "ms=..." and how many calls failed
//   delete_loop time DIR PROGRAM [ARGS]
//                               start PROGRAM in DIR, wait for it; print "ms=..." and "exit=..."
#include <windows.h>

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

int Time(int argc, char** argv) {
  std::string commandLine = std::string("\"") + argv[3] + "\"";
  for (int i = 4; i < argc; ++i) commandLine += std::string(" ") + argv[i];
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  LARGE_INTEGER start, end;
  ::QueryPerformanceCounter(&start);
  if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, argv[2],
                        &startup, &process)) {
    std::printf("start failed: %lu\n", ::GetLastError());
    return 1;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  ::QueryPerformanceCounter(&end);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  std::printf("ms=%.1f\nexit=%lu\n", Milliseconds(start, end), code);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "loop" && argc == 3) return Loop(argv[2]);
  if (command == "time" && argc >= 4) return Time(argc, argv);
  std::fprintf(stderr, "usage: delete_loop loop LIST | time DIR PROGRAM [ARGS]\n");
  return 2;
}
