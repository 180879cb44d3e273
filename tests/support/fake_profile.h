// An in-memory model of the platform's private-profile read (GetPrivateProfileStringA), for the native
// tests. A test under Wine holds it against the real function on the same fixture files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fake {

// What GetPrivateProfileStringA copies into a buffer of `size` characters for `content` as a file:
// the value of `key` (or the default), or with `key` null the section's zero-ended key names.
std::string ProfileString(std::string_view content, std::string_view section, const char* key,
                          std::string_view defaultValue, std::uint32_t size);

// `content` without the line of `key` in `section` (the first of each, names matched without regard
// to case), as WritePrivateProfileStringA with no value leaves the file; unchanged when absent.
std::string DeleteProfileKey(std::string_view content, std::string_view section,
                             std::string_view key);

}  // namespace fake
