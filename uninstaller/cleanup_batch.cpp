#include "cleanup_batch.h"

namespace uninstaller {

std::vector<std::string> CleanupBatchLines() {
  return {"del /q QXUninstall.exe", "del /q QXUninstall.ini", "del /q QXCommand.bat"};
}

std::string CleanupBatchBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string CleanupBatchCommandLine(const std::string& systemDirectory,
                                    const std::string& batchPath) {
  // /d: no AutoRun commands that could change the folder first. cmd drops the outer quotes of the
  // text after /c and keeps the inner ones around the batch file's path.
  return "\"" + systemDirectory + "\\cmd.exe\" /d /c \"set /p _= & \"" + batchPath + "\"\"";
}

}  // namespace uninstaller
