// A program for the program-entry tests: writes its current folder and its command line to the file
// named by its first argument, then exits with the code given as its second argument.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) return 100;
  const std::string marker = argv[1];
  char folder[MAX_PATH + 1] = {};
  ::GetCurrentDirectoryA(sizeof folder, folder);
  const std::string partial = marker + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << folder << "\n" << ::GetCommandLineA() << "\n";
  }
  // Whole or not at all, for a test that polls for the marker.
  ::MoveFileExA(partial.c_str(), marker.c_str(), MOVEFILE_REPLACE_EXISTING);
  return std::atoi(argv[2]);
}
