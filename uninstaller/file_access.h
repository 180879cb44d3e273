// The access rights, sharing modes, creation dispositions and flags of CreateFile that the
// uninstaller asks for, as Windows defines them.
#pragma once

#include <cstdint>

namespace uninstaller {

constexpr std::uint32_t kGenericRead = 0x80000000;
constexpr std::uint32_t kGenericWrite = 0x40000000;
constexpr std::uint32_t kListDirectory = 0x1;
constexpr std::uint32_t kReadAttributes = 0x80;
constexpr std::uint32_t kWriteAttributes = 0x100;
constexpr std::uint32_t kDelete = 0x10000;
constexpr std::uint32_t kSynchronize = 0x100000;

constexpr std::uint32_t kShareRead = 0x1;
constexpr std::uint32_t kShareWrite = 0x2;
constexpr std::uint32_t kShareDelete = 0x4;

constexpr std::uint32_t kCreateNew = 1;
constexpr std::uint32_t kOpenExisting = 3;

// A name is opened as what it is: a link as the link, never its target.
constexpr std::uint32_t kFlagOpenReparsePoint = 0x00200000;
// Needed to open a folder (or a link to one) at all.
constexpr std::uint32_t kFlagBackupSemantics = 0x02000000;
// The object goes when the handle closes; refused at the open where a deletion would be.
constexpr std::uint32_t kFlagDeleteOnClose = 0x04000000;

}  // namespace uninstaller
