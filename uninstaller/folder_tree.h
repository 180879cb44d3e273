// Deleting a folder with everything in it: read-only, hidden and system files included. Nothing
// that fails stops the removal or is reported; what cannot be deleted stays, and so do the folders
// above it.
#pragma once

#include <cstdint>
#include <string>

#include "system.h"

namespace uninstaller {

// Depth first; one message pump per file, none per folder. `folder` (ANSI text, a full path as
// GetFullPathNameA gives it) is converted once; below it every entry is handled by its real
// (Unicode) name, taken as it stands, so that no name, however it would read in ANSI or by the
// usual path rules, leads out of the folder. A folder link (an entry with the reparse-point attribute)
// is never entered: the link itself is removed and its target left alone, and so is `folder`
// itself when it is such a link.
void DeleteFolderTree(System& system, const std::string& folder);

// Removes `folder` when it is empty. Windows refuses to remove a read-only folder: such a folder
// (not a link) loses that attribute for the removal and gets it back when it stays. `attributes`
// are the folder's own, as the system reported them.
void RemoveEmptyFolder(System& system, const std::string& folder, std::uint32_t attributes);

}  // namespace uninstaller
