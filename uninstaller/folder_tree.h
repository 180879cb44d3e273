// Deleting a folder with everything in it: read-only, hidden and system files included. Nothing
// that fails stops the removal or is reported; what cannot be deleted stays, and so do the folders
// above it.
#pragma once

#include <string>

#include "system.h"

namespace uninstaller {

// Depth first; one message pump per file, none per folder. A folder link (an entry with the
// reparse-point attribute) is never entered: the link itself is removed and its target left alone,
// and so is `folder` itself when it is such a link.
void DeleteFolderTree(System& system, const std::string& folder);

}  // namespace uninstaller
