// The handlers of the main window. Each is a fixed, short sequence of calls on the window's controls;
// none traps a failure: a HandlerCallError leaves the handler at the failing call.
#pragma once

#include "form_controls.h"
#include "shell_execute.h"

namespace tips_window {

class DunvelloForm {
 public:
  // `WebBrowser1` is never touched, so the form holds no reference to it.
  DunvelloForm(BrowserPane& webBrowser2, BrowserPane& webBrowser3, TimerControl& timer1,
               DeclaredShellExecuteA& shellExecute)
      : WebBrowser2(webBrowser2), WebBrowser3(webBrowser3), Timer1(timer1), shell_(shellExecute) {}
  DunvelloForm(const DunvelloForm&) = delete;
  DunvelloForm& operator=(const DunvelloForm&) = delete;

  void Form_Load();
  void Timer1_Timer();
  void Command1_Click();

  void Label6_Click();
  void Label7_Click();
  void Label8_Click();
  void Label9_Click();
  void Label10_Click();

  void Image1_Click();
  void Image3_Click();
  void Image4_Click();
  void Image9_Click();
  void Image10_Click();
  void Image11_Click();
  void Image12_Click();
  void Image13_Click();
  void Image14_Click();
  void Image15_Click();

 private:
  void PlayGuestGame(const char* label);
  void OpenSitePage(const char* picture);

  BrowserPane& WebBrowser2;
  BrowserPane& WebBrowser3;
  TimerControl& Timer1;
  DeclaredShellExecuteA& shell_;
};

}  // namespace tips_window
