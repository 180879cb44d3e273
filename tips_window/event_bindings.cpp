/*
 * Pairs each control and event of the main window with the DunvelloForm handler that serves it,
 * and finds a pair by name. The table is built once and lives for the whole run, so pointers
 * handed out by FindBinding stay valid.
 */
#include "event_bindings.h"

namespace tips_window {

const std::vector<EventBinding>& EventBindings() {
  using F = DunvelloForm;
  // A function-local static, built on the first call; each entry holds the control, the event, the
  // handler's name and its member pointer.
  static const std::vector<EventBinding> bindings = {
      {"Dunvello", kEventLoad, "Form_Load", &F::Form_Load},
      {"Timer1", kEventTimer, "Timer1_Timer", &F::Timer1_Timer},
      {"Command1", kEventClick, "Command1_Click", &F::Command1_Click},
      {"Label6", kEventClick, "Label6_Click", &F::Label6_Click},
      {"Label7", kEventClick, "Label7_Click", &F::Label7_Click},
      {"Label8", kEventClick, "Label8_Click", &F::Label8_Click},
      {"Label9", kEventClick, "Label9_Click", &F::Label9_Click},
      {"Label10", kEventClick, "Label10_Click", &F::Label10_Click},
      {"Image1", kEventClick, "Image1_Click", &F::Image1_Click},
      {"Image3", kEventClick, "Image3_Click", &F::Image3_Click},
      {"Image4", kEventClick, "Image4_Click", &F::Image4_Click},
      {"Image9", kEventClick, "Image9_Click", &F::Image9_Click},
      {"Image10", kEventClick, "Image10_Click", &F::Image10_Click},
      {"Image11", kEventClick, "Image11_Click", &F::Image11_Click},
      {"Image12", kEventClick, "Image12_Click", &F::Image12_Click},
      {"Image13", kEventClick, "Image13_Click", &F::Image13_Click},
      {"Image14", kEventClick, "Image14_Click", &F::Image14_Click},
      {"Image15", kEventClick, "Image15_Click", &F::Image15_Click},
  };
  return bindings;
}

const EventBinding* FindBinding(std::string_view control, std::string_view event) {
  for (const EventBinding& b : EventBindings()) {
    // The first match wins, so any later duplicate of a pair could never be found.
    if (b.control == control && b.event == event) return &b;
  }
  // Also reached for controls with no entry, such as "Image2".
  return nullptr;
}

}  // namespace tips_window
