// Fakes of the form's controls and of the loader that write every call, in order, to one shared log,
// and fail on request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "form_controls.h"
#include "shell_execute.h"

namespace tips_window::testing {

// One log for every fake of a test, so that the order across controls shows.
struct CallLog {
  std::vector<std::string> calls;
  // The call (as logged) that reports a failure, with the code it reports.
  std::string failing;
  HResult failure = static_cast<HResult>(0x80004005);

  HResult Record(std::string call);
};

class RecordingPane : public BrowserPane {
 public:
  RecordingPane(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  HResult Navigate(const std::u16string& address) override;
  HResult Stop() override;
  HResult put_Silent(bool silent) override;

 private:
  CallLog& log_;
  std::string name_;
};

class RecordingTimer : public TimerControl {
 public:
  RecordingTimer(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  HResult put_Enabled(bool enabled) override;

 private:
  CallLog& log_;
  std::string name_;
};

// shell32.dll's module and its ShellExecuteA entry, at made-up addresses.
class RecordingLoader : public LoaderPort {
 public:
  static constexpr ModuleHandle kShell32 = 0x7000;
  static constexpr ProcAddress kShellExecuteAEntry = 0x7123;

  explicit RecordingLoader(CallLog& log) : log_(log) {}

  bool libraryMissing = false;
  bool entryMissing = false;
  std::intptr_t shellResult = 42;  // above 32: the shell took the address
  std::uint32_t lastError = 0;

  // What each ShellExecuteA call received, texts copied at the time of the call.
  struct Received {
    ProcAddress entry;
    WindowHandle owner;
    std::string verb, file, parameters, directory;
    bool parametersNull, directoryNull;
    std::int32_t showCommand;
  };
  std::vector<Received> received;

  ModuleHandle LoadLibraryA(const char* fileName) override;
  ProcAddress GetProcAddress(ModuleHandle module, const char* procName) override;
  std::intptr_t CallShellExecuteA(ProcAddress entry, const ShellExecuteArgs& args) override;
  std::uint32_t GetLastError() override;

 private:
  CallLog& log_;
};

// Narrows a UTF-16 text that holds only ASCII, for readable logs.
std::string Narrow(const std::u16string& text);

}  // namespace tips_window::testing
