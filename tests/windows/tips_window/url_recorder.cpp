// Stands in for the web browser that the shell starts for "open": appends the address it was given,
// exactly as it arrived, as one line to a log file.   url_recorder LOG ADDRESS
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::FILE* log = std::fopen(argv[1], "ab");
  if (!log) return 1;
  std::fprintf(log, "%s\n", argv[2]);
  std::fclose(log);
  return 0;
}
