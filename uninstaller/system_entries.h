// The entries of the Fonts, ActiveX, TypeLibrary and INIValues sections: take a font out of the
// system's font table, have a COM server unregister itself, unregister a type library, delete one
// key of an INI file. None deletes a file, and none lets a failure escape.
#pragma once

#include <cstdint>
#include <string>

#include "system.h"
#include "uninstaller_state.h"

namespace uninstaller {

// The code page that a type library's path is read in: the thread's ANSI code page.
constexpr std::uint32_t kThreadAnsiCodePage = 3;  // CP_THREAD_ACP

// LoadLibraryExA's flag that searches the library's own folder first for the DLLs it imports.
constexpr std::uint32_t kLoadWithAlteredSearchPath = 0x8;  // LOAD_WITH_ALTERED_SEARCH_PATH

// The font file's resources leave the font table when the file exists. Pumps once, always.
void RemoveFontEntry(System& system, UninstallerState& state, const std::string& entry);

// Loads the server (one named by a full path with its own folder searched first for the DLLs it
// needs), calls its DllUnregisterServer once and frees it; its own code runs under the fault
// guard. Pumps once, except when the library cannot be loaded or lacks the export (which
// then stays loaded).
void UnregisterActiveXEntry(System& system, UninstallerState& state, const std::string& entry);

// Unregisters the type library that the file holds, by its identifier, version, locale and
// system kind. Never pumps.
void UnregisterTypeLibraryEntry(System& system, UninstallerState& state, const std::string& entry);

// An entry of exactly three fields (INI file, section, key): the key leaves the section when it is
// there, matched without regard to case. Replaces EntryFields with the entry's fields. Pumps once,
// except for an entry of any other number of fields.
void DeleteIniValueEntry(System& system, UninstallerState& state, const std::string& entry);

}  // namespace uninstaller
