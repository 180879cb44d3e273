// The members of the window's controls that the handlers use, as the forms runtime offers them, and the
// error by which a failing call leaves a handler.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tips_window {

// The outcome of a call on a control, an HRESULT: negative is a failure.
using HResult = std::int32_t;
constexpr HResult kSOk = 0;
constexpr bool Failed(HResult hr) { return hr < 0; }

// A call that failed inside a handler. Handlers trap nothing: it leaves the handler at once and the
// forms runtime, catching it at dispatch, reports it in a message box and ends the program.
class HandlerCallError : public std::runtime_error {
 public:
  HandlerCallError(HResult code, const std::string& message)
      : std::runtime_error(message), code_(code) {}
  HResult code() const { return code_; }

 private:
  HResult code_;
};

// Throws HandlerCallError naming `what` (e.g. "WebBrowser3.Navigate") when `hr` is a failure.
void CheckCall(HResult hr, const char* what);

// A hosted web-browser control, reached only through late-bound calls by dispatch identifier.
class BrowserPane {
 public:
  virtual ~BrowserPane() = default;
  // Dispatch id 104, exactly one argument: the address.
  virtual HResult Navigate(const std::u16string& address) = 0;
  // Dispatch id 106, no argument.
  virtual HResult Stop() = 0;
  // Dispatch id 551, written.
  virtual HResult put_Silent(bool silent) = 0;
};

constexpr std::int32_t kDispidNavigate = 104;
constexpr std::int32_t kDispidStop = 106;
constexpr std::int32_t kDispidSilent = 551;

// The timer control: it reports whether a write of Enabled succeeded.
class TimerControl {
 public:
  virtual ~TimerControl() = default;
  virtual HResult put_Enabled(bool enabled) = 0;
};

}  // namespace tips_window
