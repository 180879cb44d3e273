/*
 * Implements the recording fakes by writing each call as one text line to the shared CallLog. Pane
 * and timer calls go through Record, which is the only path that can report the configured
 * failure. The loader calls push to the log directly and fail only through their own flags and
 * result fields.
 */
#include "recording_controls.h"

namespace tips_window::testing {

HResult CallLog::Record(std::string call) {
  // Compared before the move on the next line, which leaves call in an unspecified state.
  const bool fails = call == failing;
  calls.push_back(std::move(call));
  return fails ? failure : kSOk;
}

std::string Narrow(const std::u16string& text) {
  std::string narrow;
  // Each non-ASCII code unit becomes one '?', so a character outside the basic plane logs as two.
  for (char16_t c : text) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return narrow;
}

HResult RecordingPane::Navigate(const std::u16string& address) {
  return log_.Record(name_ + ".Navigate " + Narrow(address));
}

HResult RecordingPane::Stop() { return log_.Record(name_ + ".Stop"); }

HResult RecordingPane::put_Silent(bool silent) {
  return log_.Record(name_ + ".Silent=" + (silent ? "true" : "false"));
}

HResult RecordingTimer::put_Enabled(bool enabled) {
  return log_.Record(name_ + ".Enabled=" + (enabled ? "true" : "false"));
}

ModuleHandle RecordingLoader::LoadLibraryA(const char* fileName) {
  log_.calls.push_back(std::string("LoadLibraryA ") + fileName);
  // The call is logged even when the library is missing, so a test still sees the attempt; 0
  // reports the failure.
  return libraryMissing ? 0 : kShell32;
}

ProcAddress RecordingLoader::GetProcAddress(ModuleHandle module, const char* procName) {
  log_.calls.push_back(std::string("GetProcAddress ") + procName);
  // Any other module, including the 0 from a missing library, yields no entry.
  return module == kShell32 && !entryMissing ? kShellExecuteAEntry : 0;
}

std::intptr_t RecordingLoader::CallShellExecuteA(ProcAddress entry, const ShellExecuteArgs& args) {
  auto text = [](const char* s) { return s == nullptr ? std::string() : std::string(s); };
  log_.calls.push_back("ShellExecuteA " + text(args.file));
  // Null and empty texts both become empty strings, so parametersNull and directoryNull keep the
  // difference between them.
  received.push_back({entry, args.owner, text(args.verb), text(args.file), text(args.parameters),
                      text(args.directory), args.parameters == nullptr, args.directory == nullptr,
                      args.showCommand});
  return shellResult;
}

std::uint32_t RecordingLoader::GetLastError() {
  log_.calls.push_back("GetLastError");
  return lastError;
}

}  // namespace tips_window::testing
