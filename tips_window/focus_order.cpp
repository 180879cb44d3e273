#include "focus_order.h"

#include <tuple>

namespace tips_window {

namespace {

// A control's place in the Tab order: by tab index, then those without one; ties keep the
// description's order.
std::tuple<int, int, std::size_t> Rank(const WindowDescription& description, std::size_t index) {
  const ControlDescription& c = description.controls[index];
  return {c.tabIndex ? 0 : 1, c.tabIndex.value_or(0), index};
}

}  // namespace

bool TakesFocus(const ControlDescription& control) {
  switch (control.kind) {
    case ControlKind::TabStrip:
    case ControlKind::BrowserPane:
    case ControlKind::CommandButton:
      return true;
    case ControlKind::Timer:
    case ControlKind::Picture:
    case ControlKind::Label:
      return false;
  }
  return false;
}

bool ShownWithTab(const ControlDescription& control, int activeTab) {
  return control.container == Container::Window || control.tab == activeTab;
}

std::optional<std::size_t> NextTabStop(const WindowDescription& description,
                                       std::optional<std::size_t> current, int activeTab,
                                       bool backwards) {
  // The nearest stop beyond `current` in the direction of travel; else, round the end, the first
  // stop in that direction (the first going forwards, the last going backwards).
  std::optional<std::size_t> beyond;
  std::optional<std::size_t> first;
  auto before = [&](std::size_t a, std::size_t b) {
    return backwards ? Rank(description, b) < Rank(description, a)
                     : Rank(description, a) < Rank(description, b);
  };
  for (std::size_t i = 0; i < description.controls.size(); ++i) {
    const ControlDescription& c = description.controls[i];
    if (!TakesFocus(c) || !ShownWithTab(c, activeTab)) continue;
    if (!first || before(i, *first)) first = i;
    if (current && *current < description.controls.size() && before(*current, i) &&
        (!beyond || before(i, *beyond))) {
      beyond = i;
    }
  }
  return beyond ? beyond : first;
}

std::optional<std::size_t> FocusOnActivation(const WindowDescription& description,
                                             std::optional<std::size_t> remembered,
                                             int activeTab) {
  if (remembered && *remembered < description.controls.size()) {
    const ControlDescription& c = description.controls[*remembered];
    if (TakesFocus(c) && ShownWithTab(c, activeTab)) return remembered;
  }
  return NextTabStop(description, std::nullopt, activeTab, false);
}

}  // namespace tips_window
