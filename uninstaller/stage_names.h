// The fixed names of the two stages and of the files they share in the temporary folder.
#pragma once

namespace uninstaller {

constexpr char kApplicationTitle[] = "Ostrum Uninstaller";
constexpr char kScriptName[] = "Uninstall.ini";
constexpr char kExecutableCopyName[] = "QXUninstall.exe";
constexpr char kScriptCopyName[] = "QXUninstall.ini";
// The executable's file name, upper-cased, tells the stages apart.
constexpr char kFirstStageName[] = "UNINSTALL.EXE";
constexpr char kSecondStageName[] = "QXUNINSTALL.EXE";
constexpr char kSilentSwitch[] = "/S";

}  // namespace uninstaller
