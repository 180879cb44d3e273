// The start of both stages: the window's create and activate handlers and the temporary folder.
#pragma once

#include <string>

#include "system.h"
#include "uninstall_driver.h"
#include "uninstaller_state.h"

namespace uninstaller {

// The user's temporary folder with a trailing backslash, however long; empty when the system cannot
// tell it.
std::string GetTempFolder(System& system);

// The create handler. Returns only in the second stage with its script present; every other way out
// ends the process: 0 once the first stage has started the copy, 1 when the script is missing, the
// rights are lacking, the user declines, the temporary folder cannot be found, the copies cannot be
// made, or the program runs under any other name.
void FormCreate(System& system, UninstallerState& state);

// The activate handler: pumps, then runs the removal, once per process. A run that fails (the batch
// file cannot be created) is reported in a box and leaves the window open; a silent one ends the
// process with exit code 1 instead.
void FormActivate(System& system, UninstallerState& state,
                  const StepTable& steps = ShippedStepTable());

}  // namespace uninstaller
