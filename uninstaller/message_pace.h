// Pumping the window's messages during a long run of deletions, paced by the clock.
#pragma once

#include <cstdint>

#include "system.h"

namespace uninstaller {

// How often a long run of deletions lets the window handle its messages. Where every call is a
// round trip to a server (under Wine), a pump costs half of what deleting a file costs; a window
// that handles its messages this often still answers at once.
constexpr std::uint32_t kPumpIntervalMs = 10;

// When the last pump of a run was.
struct MessagePace {
  bool pumped = false;
  std::uint32_t lastTick = 0;
};

// Pumps unless the run pumped less than kPumpIntervalMs ago; a run's first call always pumps.
void PumpWhenDue(System& system, MessagePace& pace);

}  // namespace uninstaller
