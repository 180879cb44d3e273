// The files that the two stages keep under fixed names in the temporary folder: the copies of the
// program and of its script, and the clean-up batch file. Anyone may have put something under
// such a name (in the system's temporary folder every user may create files and links), so
// whatever stands there is removed as itself, never followed, and the file is created anew. A run
// keeps its copies open without delete sharing for as long as it works from them, so that another
// run can neither remove nor replace them.
#pragma once

#include <cstdint>
#include <string>

#include "system.h"

namespace uninstaller {

// 0, or the system's error code that says why a step failed.
using ErrorCode = std::uint32_t;

constexpr ErrorCode kErrorFileNotFound = 2;
constexpr ErrorCode kErrorPathNotFound = 3;
constexpr ErrorCode kErrorAccessDenied = 5;
constexpr ErrorCode kErrorSharingViolation = 32;

// Removes what stands under `path`, if anything, as itself: a file, or a link to a file or a
// folder as the link. A folder that is no link stays and is refused (access denied), as is an
// entry that another run holds. A read-only entry is refused too unless `clearReadOnly`, and so
// is one with other names (a hard link), which share its attributes.
ErrorCode RemoveEntryUnfollowed(System& system, const std::string& path, bool clearReadOnly);

// Makes `to` a fresh copy of `from`: removes what stands under `to` (above, read-only cleared
// where it is the entry's alone), creates the file anew
// where nothing stands (so that a name that appears meanwhile is never followed) and writes the
// bytes through that handle. `held` then keeps it open for reading, with read and write shared but
// not delete: nobody can remove or rename it until the handle is closed. On failure nothing of
// this call stays behind.
ErrorCode StageCopy(System& system, const std::string& from, const std::string& to,
                    KernelHandle& held);

// Writes `bytes` to `path` as a fresh file, as StageCopy does (a read-only entry under the name
// is refused), and closes it.
ErrorCode WriteFreshFile(System& system, const std::string& path, const std::string& bytes);

// Holds a staged copy from the second stage: open for reading with only reading shared, so that
// from now on nobody can write, remove or rename it. Refused (file not found or access denied)
// when the name is a folder or a link: the first stage never leaves one there.
ErrorCode HoldStagedCopy(System& system, const std::string& path, KernelHandle& held);

// Whether a handle that shares no writing holds `path`: while the first stage holds a copy, only
// the second stage's hold refuses the write that this asks for.
bool HeldAgainstWriting(System& system, const std::string& path);

}  // namespace uninstaller
