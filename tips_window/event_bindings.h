// Which event of which control reaches which handler. Events not listed here do nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dunvello_form.h"

namespace tips_window {

using EventHandler = void (DunvelloForm::*)();

// Event names the forms runtime raises.
constexpr const char kEventLoad[] = "Load";
constexpr const char kEventTimer[] = "Timer";
constexpr const char kEventClick[] = "Click";
constexpr const char kEventDblClick[] = "DblClick";  // the second press of a double-click

struct EventBinding {
  std::string control;  // designer name; the window itself is "Dunvello"
  std::string event;    // kEventLoad, kEventTimer, kEventClick or kEventDblClick
  std::string handlerName;
  EventHandler handler = nullptr;
};

const std::vector<EventBinding>& EventBindings();

// Null when the event has no handler.
const EventBinding* FindBinding(std::string_view control, std::string_view event);

}  // namespace tips_window
