// The entries of the Environment section: remove one part of a ";"-separated variable ("U"), write
// a variable ("W") or delete one ("D"), in the machine's environment for an administrator, else in
// the user's own.
#pragma once

#include <cstdint>
#include <string>

#include "system.h"
#include "uninstaller_state.h"

namespace uninstaller {

constexpr char kMachineEnvironmentKey[] =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr char kUserEnvironmentKey[] = "Environment";

// The access mask of the environment key: the 64-bit view when `isX64`, else the program's own.
std::uint32_t EnvironmentAccessMask(bool isX64);

// `text` without the first occurrence of `part` (compared exactly) that stands as whole elements
// of the ";"-separated list: an occurrence inside a longer element is passed over. An empty part,
// or one that stands nowhere so, removes nothing.
std::string RemoveListPart(const std::string& text, const std::string& part);

// One leading ";", then one trailing ";", then one ";" of the first ";;" go, once each.
std::string TidySeparators(std::string text);

// The entry handler. It lets no failure escape. When the environment key cannot be opened nothing
// changes and no messages are pumped; otherwise messages are pumped once at the end.
void ApplyEnvironmentEntry(System& system, UninstallerState& state, const std::string& entry);

}  // namespace uninstaller
