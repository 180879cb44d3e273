/*
 * Fills one EntryHandlers value with the handler for each step section, covering the registry,
 * environment, program, font, COM and INI steps.
 */
#include "entry_handlers.h"

#include "environment_entries.h"
#include "program_runner.h"
#include "registry_entries.h"
#include "system_entries.h"

namespace uninstaller {

EntryHandlers AllEntryHandlers() {
  EntryHandlers handlers;
  handlers.registryValues = DeleteRegistryValueEntry;
  handlers.registryKeys = DeleteRegistryKeyEntry;
  handlers.environment = ApplyEnvironmentEntry;
  // Both program sections share RunProgramEntry, so their entries are run the same way.
  handlers.execBeforeUninstall = RunProgramEntry;
  handlers.fonts = RemoveFontEntry;
  handlers.activeX = UnregisterActiveXEntry;
  handlers.typeLibrary = UnregisterTypeLibraryEntry;
  handlers.iniValues = DeleteIniValueEntry;
  handlers.execAfterUninstall = RunProgramEntry;
  return handlers;
}

}  // namespace uninstaller
