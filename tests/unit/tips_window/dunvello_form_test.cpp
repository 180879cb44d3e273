/*
 * Tests DunvelloForm's event handlers against recording fakes. The panes, the timer and the loader
 * all append to one CallLog, so a test can compare the exact sequence of outside calls a handler
 * makes. Pane and timer handlers are checked for their navigations and property writes. Picture
 * handlers open pages through DeclaredShellExecuteA, which binds ShellExecuteA from shell32.dll
 * via the loader on first use. Failure tests make one logged call fail and expect a
 * HandlerCallError carrying its code, with no calls after it; a failed binding is tried again on
 * the next click.
 */
#include "dunvello_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_controls.h"
#include "tips_window_settings.h"

namespace tips_window {
namespace {

using testing::CallLog;
using testing::RecordingLoader;
using testing::RecordingPane;
using testing::RecordingTimer;
using Handler = void (DunvelloForm::*)();
using Calls = std::vector<std::string>;

// Kept as std::string so the expected addresses below can be built with +.
const std::string kSite = kSiteBase;
const std::string kGame = kGameBase;
const std::string kScores = kScoresBase;

// The window's controls, all writing to one log.
class FormTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the log must come before the controls that hold it,
  // and the loader and shellExecute before the form that uses them.
  CallLog log;
  RecordingPane webBrowser2{log, "WebBrowser2"};
  RecordingPane webBrowser3{log, "WebBrowser3"};
  RecordingTimer timer1{log, "Timer1"};
  RecordingLoader loader{log};
  DeclaredShellExecuteA shellExecute{loader};
  DunvelloForm form{webBrowser2, webBrowser3, timer1, shellExecute};
};

struct PaneCase {
  const char* handler;
  Handler call;
  Calls expected;
};

TEST_F(FormTest, PaneHandlersMakeExactlyTheirCallsInOrder) {
  // Timer1_Timer must disable its timer before it touches the scores pane; Command1_Click must
  // stop the pane before navigating it.
  const PaneCase cases[] = {
      {"Form_Load", &DunvelloForm::Form_Load, {"WebBrowser3.Navigate " + kSite + "/cycling/"}},
      {"Timer1_Timer",
       &DunvelloForm::Timer1_Timer,
       {"Timer1.Enabled=false", "WebBrowser2.Silent=true", "WebBrowser2.Navigate " + kScores + "/soft/"}},
      {"Command1_Click",
       &DunvelloForm::Command1_Click,
       {"WebBrowser3.Stop", "WebBrowser3.Navigate " + kSite + "/ski/"}},
      {"Label6_Click", &DunvelloForm::Label6_Click,
       {"WebBrowser3.Navigate " + kGame + "/cwguestlogin.do?bankId=675&gameId=221"}},
      {"Label7_Click", &DunvelloForm::Label7_Click,
       {"WebBrowser3.Navigate " + kGame + "/cwguestlogin.do?bankId=675&gameId=308"}},
      {"Label8_Click", &DunvelloForm::Label8_Click,
       {"WebBrowser3.Navigate " + kGame + "/cwguestlogin.do?bankId=675&gameId=194"}},
      {"Label9_Click", &DunvelloForm::Label9_Click,
       {"WebBrowser3.Navigate " + kGame + "/cwguestlogin.do?bankId=675&gameId=228"}},
      {"Label10_Click", &DunvelloForm::Label10_Click,
       {"WebBrowser3.Navigate " + kGame + "/cwguestlogin.do?bankId=675&gameId=247"}},
  };
  for (const PaneCase& c : cases) {
    SCOPED_TRACE(c.handler);
    // The form is shared by every case, so the log is cleared to compare only this handler's
    // calls.
    log.calls.clear();
    (form.*c.call)();
    EXPECT_EQ(log.calls, c.expected);
  }
}

// Repeated and mixed clicks add exactly their own calls each time, which shows the handlers keep
// no state between calls.
TEST_F(FormTest, RepeatedClicksRepeatTheirCallsWithNothingInBetween) {
  form.Label7_Click();
  form.Label7_Click();
  form.Command1_Click();
  form.Label9_Click();
  const std::string underTheBed = "WebBrowser3.Navigate " + kGame + "/cwguestlogin.do?bankId=675&gameId=308";
  EXPECT_EQ(log.calls, (Calls{underTheBed, underTheBed, "WebBrowser3.Stop", "WebBrowser3.Navigate " + kSite + "/ski/",
                              "WebBrowser3.Navigate " + kGame + "/cwguestlogin.do?bankId=675&gameId=228"}));
}

struct FailureCase {
  const char* label;
  Handler call;
  std::string failing;
  Calls expected;  // up to and including the failing call
  const char* named;  // what the error's text names
};

TEST_F(FormTest, AFailingCallEndsTheHandlerThereAndLeavesIt) {
  const FailureCase cases[] = {
      {"timer write fails: the scores pane is never touched", &DunvelloForm::Timer1_Timer,
       "Timer1.Enabled=false", {"Timer1.Enabled=false"}, "Timer1.Enabled"},
      {"Silent fails: no navigation", &DunvelloForm::Timer1_Timer, "WebBrowser2.Silent=true",
       {"Timer1.Enabled=false", "WebBrowser2.Silent=true"}, "WebBrowser2.Silent"},
      {"scores navigation fails", &DunvelloForm::Timer1_Timer, "WebBrowser2.Navigate " + kScores + "/soft/",
       {"Timer1.Enabled=false", "WebBrowser2.Silent=true", "WebBrowser2.Navigate " + kScores + "/soft/"},
       "WebBrowser2.Navigate"},
      {"load navigation fails", &DunvelloForm::Form_Load, "WebBrowser3.Navigate " + kSite + "/cycling/",
       {"WebBrowser3.Navigate " + kSite + "/cycling/"}, "WebBrowser3.Navigate"},
      {"Stop fails: no navigation", &DunvelloForm::Command1_Click, "WebBrowser3.Stop", {"WebBrowser3.Stop"},
       "WebBrowser3.Stop"},
      {"guest-play navigation fails", &DunvelloForm::Label8_Click,
       "WebBrowser3.Navigate " + kGame + "/cwguestlogin.do?bankId=675&gameId=194",
       {"WebBrowser3.Navigate " + kGame + "/cwguestlogin.do?bankId=675&gameId=194"}, "WebBrowser3.Navigate"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    log.calls.clear();
    log.failing = c.failing;
    // The test only checks that this code passes through to the error unchanged.
    log.failure = static_cast<HResult>(0x800C0005);
    try {
      (form.*c.call)();
      // Reached only if the handler did not throw at the failing call.
      ADD_FAILURE() << "the handler returned normally";
    } catch (const HandlerCallError& e) {
      EXPECT_EQ(e.code(), static_cast<HResult>(0x800C0005));
      // The error text must name the control member whose call failed.
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
    // Checked after the catch, so the log must stop at the failing call: nothing runs after it.
    EXPECT_EQ(log.calls, c.expected);
  }
}

struct LinkCase {
  const char* handler;
  Handler call;
  std::string path;
};

const LinkCase kLinks[] = {
    {"Image1_Click", &DunvelloForm::Image1_Click, "/impressive-olympic-figures/"},
    {"Image3_Click", &DunvelloForm::Image3_Click, "/top-football-matches/"},
    {"Image4_Click", &DunvelloForm::Image4_Click, "/beautiful-women-in-sports/"},
    {"Image9_Click", &DunvelloForm::Image9_Click, "/cycling/"},
    {"Image11_Click", &DunvelloForm::Image11_Click, "/ski/"},
    {"Image12_Click", &DunvelloForm::Image12_Click, "/basketball/"},
    {"Image15_Click", &DunvelloForm::Image15_Click, "/tennis/"},
    {"Image14_Click", &DunvelloForm::Image14_Click, "/football/"},
    {"Image13_Click", &DunvelloForm::Image13_Click, "/cricket/"},
    {"Image10_Click", &DunvelloForm::Image10_Click, "/"},
};

TEST_F(FormTest, EachPictureOpensItsPageThroughOneBindingOfTheShell) {
  // LoadLibraryA and GetProcAddress appear once at the head, and each click appends its shell call
  // and GetLastError.
  Calls expected = {"LoadLibraryA shell32.dll", "GetProcAddress ShellExecuteA"};
  for (const LinkCase& link : kLinks) {
    SCOPED_TRACE(link.handler);
    // Only the loader's record is cleared here. The log keeps growing across the loop, so the
    // final comparison proves binding happened before the first click only.
    loader.received.clear();
    (form.*link.call)();
    expected.push_back("ShellExecuteA " + kSite + link.path);
    expected.push_back("GetLastError");

    ASSERT_EQ(loader.received.size(), 1u);
    const RecordingLoader::Received& r = loader.received[0];
    EXPECT_EQ(r.entry, RecordingLoader::kShellExecuteAEntry);
    EXPECT_EQ(r.owner, 0u);
    EXPECT_EQ(r.verb, "open");
    EXPECT_EQ(r.file, kSite + link.path);
    EXPECT_FALSE(r.parametersNull);
    EXPECT_FALSE(r.directoryNull);
    EXPECT_EQ(r.parameters, "");
    EXPECT_EQ(r.directory, "");
    EXPECT_EQ(r.showCommand, 4);
  }
  // Loaded and looked up once, before the first call; no pane or timer touched.
  EXPECT_EQ(log.calls, expected);
  // The binding stays in place after the clicks.
  EXPECT_TRUE(shellExecute.IsBound());
}

// Both clicks reach the shell, with no deduplication.
TEST_F(FormTest, TwoClicksOnOnePictureMakeTwoIdenticalCalls) {
  form.Image10_Click();
  form.Image10_Click();
  ASSERT_EQ(loader.received.size(), 2u);
  EXPECT_EQ(loader.received[0].file, kSite + "/");
  EXPECT_EQ(loader.received[1].file, kSite + "/");
}

TEST_F(FormTest, TheShellsAnswerIsIgnoredAndTheLastErrorKeptAfterEachCall) {
  loader.shellResult = 2;  // the shell found nothing to open the address with
  loader.lastError = 1155;
  // A shell result that reports failure still lets the click return normally.
  EXPECT_NO_THROW(form.Image12_Click());
  // GetLastError is read after each shell call and kept for callers.
  EXPECT_EQ(shellExecute.LastOutsideCallError(), 1155u);

  loader.shellResult = 42;
  loader.lastError = 0;
  form.Image13_Click();
  // The zero replaces the earlier 1155, so the value is refreshed on every call rather than kept
  // from a failure.
  EXPECT_EQ(shellExecute.LastOutsideCallError(), 0u);
}

struct BindFailureCase {
  const char* label;
  bool libraryMissing;
  bool entryMissing;
  HResult code;
  Calls expected;
};

TEST_F(FormTest, AShellThatCannotBeBoundFailsTheClickAndIsTriedAgainNextTime) {
  // A missing library stops before GetProcAddress; a missing entry stops after it. Each case
  // expects its own error code.
  const BindFailureCase cases[] = {
      {"library missing", true, false, kErrorLibraryNotFound, {"LoadLibraryA shell32.dll"}},
      {"entry missing", false, true, kErrorEntryNotFound,
       {"LoadLibraryA shell32.dll", "GetProcAddress ShellExecuteA"}},
  };
  for (const BindFailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case gets its own log, loader and binding, so the fixture's shellExecute stays
    // untouched. Image4_Click reaches no pane or timer, so sharing those is harmless.
    CallLog failLog;
    RecordingLoader failLoader{failLog};
    failLoader.libraryMissing = c.libraryMissing;
    failLoader.entryMissing = c.entryMissing;
    DeclaredShellExecuteA declared{failLoader};
    DunvelloForm failForm{webBrowser2, webBrowser3, timer1, declared};

    try {
      failForm.Image4_Click();
      ADD_FAILURE() << "the click returned normally";
    } catch (const HandlerCallError& e) {
      EXPECT_EQ(e.code(), c.code);
    }
    EXPECT_EQ(failLog.calls, c.expected);
    // A failed bind leaves nothing bound, so the next click starts over.
    EXPECT_FALSE(declared.IsBound());

    // With the faults cleared, the retry runs the full load, lookup and shell call in one click.
    failLoader.libraryMissing = false;
    failLoader.entryMissing = false;
    failLog.calls.clear();
    failForm.Image4_Click();
    EXPECT_EQ(failLog.calls, (Calls{"LoadLibraryA shell32.dll", "GetProcAddress ShellExecuteA",
                                    "ShellExecuteA " + kSite + "/beautiful-women-in-sports/", "GetLastError"}));
  }
}

}  // namespace
}  // namespace tips_window
