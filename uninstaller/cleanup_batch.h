// The clean-up batch file that deletes the temporary copy of the uninstaller, its script and
// itself.
#pragma once

#include <string>
#include <vector>

namespace uninstaller {

constexpr char kCleanupBatchName[] = "QXCommand.bat";

// The file's three lines. They name their targets without a folder: the batch runs in the
// temporary folder.
std::vector<std::string> CleanupBatchLines();

// The lines as the file holds them, each ended by CR LF.
std::string CleanupBatchBytes(const std::vector<std::string>& lines);

// The command line that runs the batch file once the uninstaller has ended: the system's cmd.exe
// first reads its standard input to the end, which comes only when the uninstaller's process is
// gone and its executable is no longer in use, and then runs the batch file. Both paths are quoted,
// so that a blank in them cannot start another program.
std::string CleanupBatchCommandLine(const std::string& systemDirectory,
                                    const std::string& batchPath);

}  // namespace uninstaller
