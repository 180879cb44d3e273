#include "focus_order.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tips_window {
namespace {

std::optional<std::size_t> IndexOf(const char* name) {
  const WindowDescription& d = MainWindowDescription();
  if (!name) return std::nullopt;
  const ControlDescription* c = FindControl(d, name);
  if (!c) ADD_FAILURE() << "no control " << name;
  return c ? std::optional<std::size_t>(static_cast<std::size_t>(c - d.controls.data()))
           : std::nullopt;
}

std::string NameOf(std::optional<std::size_t> index) {
  return index ? MainWindowDescription().controls[*index].name : "(none)";
}

// Pressing Tab from the start visits each stop of the shown tab once, by tab index, and comes
// back to the first; Shift+Tab visits them in reverse. The strip stops after WebBrowser1, and
// nothing of a hidden tab is ever reached.
TEST(FocusOrder, TabVisitsTheShownStopsByTabIndexAndShiftTabReverses) {
  const std::vector<std::string> window = {"WebBrowser1", "XTab1"};
  const std::vector<std::vector<std::string>> afterStrip = {
      {}, {}, {}, {"WebBrowser2"}, {"WebBrowser3", "Command1"}};
  const WindowDescription& d = MainWindowDescription();
  for (int tab = 0; tab < 5; ++tab) {
    SCOPED_TRACE("tab " + std::to_string(tab));
    std::vector<std::string> expected = window;
    expected.insert(expected.end(), afterStrip[tab].begin(), afterStrip[tab].end());

    std::vector<std::string> forward;
    std::optional<std::size_t> at;
    for (std::size_t step = 0; step <= expected.size(); ++step) {
      at = NextTabStop(d, at, tab, false);
      forward.push_back(NameOf(at));
    }
    std::vector<std::string> cycle = expected;
    cycle.push_back(expected.front());
    EXPECT_EQ(forward, cycle);

    std::vector<std::string> backward;
    for (std::size_t step = 0; step < expected.size(); ++step) {
      at = NextTabStop(d, at, tab, true);
      backward.push_back(NameOf(at));
    }
    std::vector<std::string> reversed(expected.rbegin(), expected.rend());
    EXPECT_EQ(backward, reversed);
  }
}

// From no focus, or from a control that is no stop (a label, a control of a hidden tab), Tab goes
// on from that control's place in the order.
TEST(FocusOrder, FromNoStopTabGoesOnFromItsPlace) {
  struct Row {
    int tab;
    const char* from;  // null: no control has the focus
    bool backwards;
    const char* to;
  };
  const Row rows[] = {
      {0, nullptr, false, "WebBrowser1"},
      {0, nullptr, true, "XTab1"},
      {4, nullptr, true, "Command1"},
      {4, "Label7", false, "Command1"},     // tab index 9
      {4, "Label7", true, "WebBrowser3"},
      {4, "Label1", false, "XTab1"},        // tab index 1
      {0, "Command1", false, "WebBrowser1"},  // tab 4 hidden: round to the first
      {0, "Command1", true, "XTab1"},
      {3, "WebBrowser3", true, "WebBrowser2"},
      {3, "Image9", false, "WebBrowser1"},  // no tab index: after every indexed stop
  };
  const WindowDescription& d = MainWindowDescription();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("tab ") + std::to_string(row.tab) + " from " +
                 (row.from ? row.from : "(none)") + (row.backwards ? " backwards" : ""));
    EXPECT_EQ(NameOf(NextTabStop(d, IndexOf(row.from), row.tab, row.backwards)), row.to);
  }
}

// Activated again, the window gives the focus back to the control that had it, unless a change
// of tab has hidden it or it never takes the focus; then the first stop of the Tab order gets it.
TEST(FocusOrder, ActivationGivesTheFocusBackWhileTheControlShows) {
  struct Row {
    int tab;
    const char* remembered;  // null: no control had the focus
    const char* to;
  };
  const Row rows[] = {
      {4, "Command1", "Command1"},
      {4, "WebBrowser3", "WebBrowser3"},
      {3, "WebBrowser2", "WebBrowser2"},
      {2, "XTab1", "XTab1"},
      {0, "WebBrowser1", "WebBrowser1"},  // on the window: it shows with every tab
      {0, "Command1", "WebBrowser1"},     // tab 4 hidden
      {3, "WebBrowser3", "WebBrowser1"},
      {4, "Label7", "WebBrowser1"},       // a label takes no focus
      {4, nullptr, "WebBrowser1"},
  };
  const WindowDescription& d = MainWindowDescription();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("tab ") + std::to_string(row.tab) + " remembered " +
                 (row.remembered ? row.remembered : "(none)"));
    EXPECT_EQ(NameOf(FocusOnActivation(d, IndexOf(row.remembered), row.tab)), row.to);
  }
}

TEST(FocusOrder, AWindowWithNothingToFocusHasNoStop) {
  WindowDescription d;
  ControlDescription label;
  label.kind = ControlKind::Label;
  label.name = "Label1";
  label.tabIndex = 0;
  d.controls.push_back(label);
  ControlDescription pane;
  pane.kind = ControlKind::BrowserPane;
  pane.name = "Pane";
  pane.container = Container::XTab1;
  pane.tab = 1;
  pane.tabIndex = 1;
  d.controls.push_back(pane);
  EXPECT_EQ(NextTabStop(d, std::nullopt, 0, false), std::nullopt);
  EXPECT_EQ(NextTabStop(d, 0, 0, true), std::nullopt);
  EXPECT_EQ(NextTabStop(d, std::nullopt, 1, false), std::optional<std::size_t>(1));
  EXPECT_EQ(FocusOnActivation(d, 1, 0), std::nullopt);
}

}  // namespace
}  // namespace tips_window
