#include "message_pace.h"

namespace uninstaller {

void PumpWhenDue(System& system, MessagePace& pace) {
  const std::uint32_t now = system.GetTickCount();
  // Unsigned: the tick count's wrap after 49.7 days changes nothing.
  if (pace.pumped && now - pace.lastTick < kPumpIntervalMs) return;
  system.ProcessMessages();
  pace.pumped = true;
  pace.lastTick = now;
}

}  // namespace uninstaller
