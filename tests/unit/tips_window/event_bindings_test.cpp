/*
 * Checks the form's event table from two sides. The first test pins all eighteen entries of
 * EventBindings() in their stored order. It also shows that FindBinding returns the address of
 * that very entry, so the lookup searches the same vector the function returns. The second test
 * sweeps every described control against a set of event names and shows that no control or event
 * outside the table finds a handler.
 */
#include "event_bindings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "window_description.h"

namespace tips_window {
namespace {

// One row of the table as the test expects it; handler is a pointer to a DunvelloForm member and
// is compared by identity.
struct ExpectedBinding {
  const char* control;
  const char* event;
  const char* handlerName;
  EventHandler handler;
};

TEST(EventBindings, EighteenEventsReachTheirHandlers) {
  using F = DunvelloForm;
  const ExpectedBinding expected[] = {
      {"Dunvello", "Load", "Form_Load", &F::Form_Load},
      {"Timer1", "Timer", "Timer1_Timer", &F::Timer1_Timer},
      {"Command1", "Click", "Command1_Click", &F::Command1_Click},
      {"Label6", "Click", "Label6_Click", &F::Label6_Click},
      {"Label7", "Click", "Label7_Click", &F::Label7_Click},
      {"Label8", "Click", "Label8_Click", &F::Label8_Click},
      {"Label9", "Click", "Label9_Click", &F::Label9_Click},
      {"Label10", "Click", "Label10_Click", &F::Label10_Click},
      {"Image1", "Click", "Image1_Click", &F::Image1_Click},
      {"Image3", "Click", "Image3_Click", &F::Image3_Click},
      {"Image4", "Click", "Image4_Click", &F::Image4_Click},
      {"Image9", "Click", "Image9_Click", &F::Image9_Click},
      {"Image10", "Click", "Image10_Click", &F::Image10_Click},
      {"Image11", "Click", "Image11_Click", &F::Image11_Click},
      {"Image12", "Click", "Image12_Click", &F::Image12_Click},
      {"Image13", "Click", "Image13_Click", &F::Image13_Click},
      {"Image14", "Click", "Image14_Click", &F::Image14_Click},
      {"Image15", "Click", "Image15_Click", &F::Image15_Click},
  };
  const std::vector<EventBinding>& actual = EventBindings();
  // ASSERT rather than EXPECT because the loop below indexes expected by actual's size, so a
  // longer table would read past the array.
  ASSERT_EQ(actual.size(), std::size(expected));
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(expected[i].handlerName);
    EXPECT_EQ(actual[i].control, expected[i].control);
    EXPECT_EQ(actual[i].event, expected[i].event);
    EXPECT_EQ(actual[i].handlerName, expected[i].handlerName);
    // Compared with == inside EXPECT_TRUE because gtest has no printer for pointers to members to
    // use in EXPECT_EQ's failure message.
    EXPECT_TRUE(actual[i].handler == expected[i].handler);
    EXPECT_EQ(FindBinding(expected[i].control, expected[i].event), &actual[i]);
  }
}

TEST(EventBindings, EveryOtherControlAndEventHasNoHandler) {
  const WindowDescription& d = MainWindowDescription();
  std::set<std::string> bound;
  // These are names only; the window's own name enters the set too, through its Load binding.
  for (const EventBinding& b : EventBindings()) bound.insert(b.control);
  for (const ControlDescription& c : d.controls) {
    SCOPED_TRACE(c.name);
    for (const char* event : {kEventClick, kEventLoad, kEventTimer, kEventDblClick, "MouseDown", "Change"}) {
      const EventBinding* b = FindBinding(c.name, event);
      if (b != nullptr) {
        EXPECT_TRUE(bound.count(c.name));
        // A found binding must be the control's single kind of event, Timer for the timer and
        // Click for everything else, so DblClick, MouseDown or Change on any control must come
        // back null.
        EXPECT_EQ(b->event, c.kind == ControlKind::Timer ? kEventTimer : kEventClick);
      }
    }
    if (!bound.count(c.name)) {
      EXPECT_EQ(FindBinding(c.name, kEventClick), nullptr);
    }
  }
  // Every bound control exists, the window itself included.
  for (const std::string& name : bound) {
    EXPECT_TRUE(name == d.window.name || FindControl(d, name) != nullptr) << name;
  }
  // The window answers only Load; Click on "Dunvello" in particular finds nothing.
  for (const char* event : {"Resize", "Unload", "Activate", "Click"}) EXPECT_EQ(FindBinding("Dunvello", event), nullptr);
}

}  // namespace
}  // namespace tips_window
