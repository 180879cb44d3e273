// The entry handlers of every step section that the driver does not perform itself, in one place.
#pragma once

#include "uninstall_driver.h"

namespace uninstaller {

// The registry, environment, program, font, COM server, type library and INI handlers.
EntryHandlers AllEntryHandlers();

}  // namespace uninstaller
