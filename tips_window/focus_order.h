// Where the Tab key moves the keyboard focus: along the controls that take it, by tab index,
// passing over the controls of the tabs that are not shown.
#pragma once

#include <cstddef>
#include <optional>

#include "window_description.h"

namespace tips_window {

// Labels, pictures and the timer never take the focus.
bool TakesFocus(const ControlDescription& control);

// Whether the control shows while `activeTab` is the strip's active tab: a control on the window
// always, a control of the strip's tabs only with its own tab.
bool ShownWithTab(const ControlDescription& control, int activeTab);

// The control that Tab (or, `backwards`, Shift+Tab) moves the focus to from `current`, an index
// into `description.controls` (none when no control has the focus), while `activeTab` is shown:
// the next shown control that takes the focus, by tab index, wrapping round at the end. Controls
// without a tab index follow the others in the description's order. None when no control can take
// the focus.
std::optional<std::size_t> NextTabStop(const WindowDescription& description,
                                       std::optional<std::size_t> current, int activeTab,
                                       bool backwards);

// The control that gets the focus back when the window is activated again, as a dialog gives
// it: `remembered`, the control that had it when the window was deactivated, while that still
// shows and takes the focus; otherwise the first stop of the Tab order while `activeTab` is shown.
// None when no control can take the focus.
std::optional<std::size_t> FocusOnActivation(const WindowDescription& description,
                                             std::optional<std::size_t> remembered,
                                             int activeTab);

}  // namespace tips_window
