// Deleting a folder with everything in it: read-only, hidden and system files included. Nothing
// that fails stops the removal or is reported; what cannot be deleted stays, and so do the folders
// above it.
#pragma once

#include <cstdint>
#include <string>

#include "system.h"

namespace uninstaller {

// Depth first, without recursion (its memory grows with the depth alone); messages are pumped
// before a file when they are due (at the first file, then at most once per kPumpIntervalMs),
// never for a folder. `folder` (ANSI text, a full path as GetFullPathNameA gives it) is
// converted once; below it every entry is handled by its real (Unicode) name, taken as it stands.
// Each folder is held open while the walk is inside it, so that no one can rename it, and listed
// through that handle; each entry is opened as itself (never as what a link points to). A file
// listed with archive alone has nothing to reset and goes as that handle closes: only its one name
// in the held folder can go so, whatever stands under it by now. Every other entry is deleted
// through its handle only when the handle holds the very entry listed (same file ID, same kind):
// whatever another program put under its name meanwhile is neither entered nor reset but left
// alone. A link (to a folder or a file) is deleted as a link and never entered, and so is `folder`
// itself when it is one. A file with other names keeps its attributes for them. With `checked`
// given, `folder` is deleted only when it opens as that very folder: the one that was checked, not
// another that the same path leads to by now through a link put in place of a folder above it.
void DeleteFolderTree(System& system, const std::string& folder,
                      const FileIdentity* checked = nullptr);

// Removes `folder` (ANSI text, read as the ANSI file functions read it) when it is empty. It is
// opened as itself and everything is decided from and done through that handle, so that a link put
// in its place meanwhile is never followed. A folder link is removed as a link (unless read-only),
// never entered; where it cannot be opened as itself (Wine opens its target) it stays. Windows
// refuses to remove a read-only folder: such a folder loses that attribute for the removal and gets
// it back when it stays.
void RemoveEmptyFolder(System& system, const std::string& folder);

}  // namespace uninstaller
