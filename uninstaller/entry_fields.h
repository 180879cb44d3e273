// Splitting a script entry into its fields, for the steps that split at every separator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace uninstaller {

// What joins the fields of a script entry; no field can hold it.
constexpr std::string_view kFieldSeparator = "*?";

// The fields of `entry` as a string list holds them once every separator has become a line break
// and the result has been assigned as the list's text: a line ends at CR, LF or CR LF, a break at
// the very end opens no further line, and an empty text gives no lines. So an entry that ends in a
// separator loses its empty last field.
std::vector<std::string> SplitEntryFields(std::string_view entry);

}  // namespace uninstaller
