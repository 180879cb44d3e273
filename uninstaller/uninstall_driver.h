// The removal run of the second stage: the step sections in their fixed order, each one row of a
// table, then the force removal, the closing question and the clean-up batch file.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "system.h"
#include "uninstaller_state.h"

namespace uninstaller {

// Handles one script entry. It catches its own failures, may pump messages, reads at most
// IsAdminUser and IsX64 of the state and may use EntryFields as scratch.
using EntryHandler =
    std::function<void(System& system, UninstallerState& state, const std::string& entry)>;

enum class Direction { FirstKeyFirst, LastKeyFirst };
enum class Broadcast { None, Environment, FontChange };

// One step: a section, the order of its entries, who performs them and what follows the section.
struct StepRow {
  std::string section;
  Direction direction;
  EntryHandler handler;
  bool redirectionOff;  // runs with the file-system redirection of 32-bit programs off
  bool pumpAfter;       // one message pump after the last entry
  Broadcast broadcast;  // after the pump, only when the section listed at least one name
  std::uint32_t sleepAfterMs;
};
using StepTable = std::vector<StepRow>;

// The entry handlers of the sections the driver does not perform itself. An empty handler leaves
// its row out of the table.
struct EntryHandlers {
  EntryHandler registryValues;
  EntryHandler registryKeys;
  EntryHandler environment;
  EntryHandler execBeforeUninstall;
  EntryHandler fonts;
  EntryHandler activeX;
  EntryHandler typeLibrary;
  EntryHandler iniValues;
  EntryHandler execAfterUninstall;
};

// The eleven steps in their order, `Files` and `Folders` performed by the driver itself.
StepTable MakeStepTable(const EntryHandlers& handlers);
// The eleven steps with every entry handler: what the program runs.
StepTable ShippedStepTable();

// The driver's own entries.
void DeleteFileEntry(System& system, UninstallerState& state, const std::string& entry);
void RemoveFolderEntry(System& system, UninstallerState& state, const std::string& entry);

// The progress bar after entry `stepIndex` (from 0) of `count`: stepIndex * 100 / count, rounded to
// the nearest whole number, halves to the even one.
int ProgressPosition(std::int64_t stepIndex, std::int64_t count);

// The one failure that leaves the driver: the batch file cannot be created.
class CannotCreateFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole removal; once it returns the window is closed. Throws CannotCreateFileError.
void RunUninstall(System& system, UninstallerState& state, const StepTable& steps);

}  // namespace uninstaller
