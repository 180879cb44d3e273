// Reading the uninstall script: every read goes to the file through the platform's profile functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "system.h"

namespace uninstaller {

// A script integer: blanks, one optional sign, then decimal digits or a hexadecimal prefix ("$", "x",
// "X", "0x", "0X") and hex digits of which at most eight count. False when the text is no such number.
bool ParseScriptInteger(std::string_view text, std::int32_t& value);

// Every "%n" or "%N" becomes CR LF, scanning once from the left.
std::string ExpandLineBreaks(std::string_view text);

// The zero-ended names of a key-list buffer, in their order, duplicates kept and empty names
// skipped; the whole buffer is read.
std::vector<std::string> SplitKeyList(std::string_view buffer);

class ScriptIni {
 public:
  // A value longer than this is cut by the platform read.
  static constexpr std::uint32_t kValueBufferSize = 2048;
  // First size tried for a section's key list; grown until the whole list fits.
  static constexpr std::uint32_t kKeyListBufferSize = 16384;

  ScriptIni(System& system, std::string fileName);

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
  // Fills `keys` with every key name of the section, in file order.
  void ReadSection(const std::string& section, std::vector<std::string>& keys) const;
  // The same for an INI file that an entry names, read under the port's fault guard: Faulted, and
  // `keys` empty, when the system's profile code faulted.
  GuardedCall ReadSectionUnderGuard(const std::string& section,
                                    std::vector<std::string>& keys) const;

  const std::string& FileName() const { return fileName_; }

 private:
  System& system_;
  std::string fileName_;
};

}  // namespace uninstaller
