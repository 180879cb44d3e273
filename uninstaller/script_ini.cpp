/*
 * Parses the script's integers and line breaks and splits key-name lists, and ScriptIni reads
 * values and key lists from one script file through the platform's profile functions. ReadBool
 * passes ReadString's text to ParseScriptInteger. Both section readers share ReadKeyList, which
 * grows the buffer until a list fits and hands it to SplitKeyList.
 */
#include "script_ini.h"

#include <utility>

namespace uninstaller {

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ParseScriptInteger(std::string_view text, std::int32_t& value) {
  // Only spaces are skipped; a tab, or any blank after the digits, makes the text no number.
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;

  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }

  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    i += 1;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }

  const std::size_t digitsStart = i;
  if (hex) {
    std::uint32_t pattern = 0;
    int significant = 0;
    for (; i < text.size(); ++i) {
      const int digit = HexDigitValue(text[i]);
      if (digit < 0) return false;
      // Leading zeros are not counted, so "$000000001" parses while a ninth significant digit
      // fails; eight digits fill the 32 bits exactly, so the shift never loses a set bit.
      if (significant > 0 || digit != 0) {
        if (++significant > 8) return false;
      }
      pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
    }
    if (i == digitsStart) return false;
    // Eight digits are the 32-bit pattern; the minus sign negates it with wrap-around.
    value = static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
    return true;
  }

  std::int64_t magnitude = 0;
  // The negative limit is one larger, so "-2147483648" parses while "2147483648" fails; checking
  // after each digit keeps magnitude far inside the int64 range.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  for (; i < text.size(); ++i) {
    if (!IsDecimalDigit(text[i])) return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > limit) return false;
  }
  // A sign with no digits, such as "-", is no number; the hex branch above does the same for "$".
  if (i == digitsStart) return false;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

std::string ExpandLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "%%n" gives "%" then CR LF: the first '%' is copied, and the second pairs with the 'n'.
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'N')) {
      out += "\r\n";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string> SplitKeyList(std::string_view buffer) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < buffer.size()) {
    std::size_t end = buffer.find('\0', start);
    if (end == std::string_view::npos) end = buffer.size();
    // A line "=x" lists an empty name: no entry can be read by it, and the names after it count.
    if (end > start) names.emplace_back(buffer.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

ScriptIni::ScriptIni(System& system, std::string fileName)
    : system_(system), fileName_(std::move(fileName)) {}

std::string ScriptIni::ReadString(const std::string& section, const std::string& key,
                                  const std::string& defaultValue) const {
  return system_.GetPrivateProfileStringA(section, key.c_str(), defaultValue, kValueBufferSize,
                                          fileName_);
}

bool ScriptIni::ReadBool(const std::string& section, const std::string& key,
                         bool defaultValue) const {
  std::int32_t number = 0;
  // A missing key reads as "", which fails to parse, so missing and non-numeric values both give
  // the default; "0" gives false and "$10" true.
  if (!ParseScriptInteger(ReadString(section, key, ""), number)) return defaultValue;
  return number != 0;
}

namespace {

// The key list that read(size, buffer) gives; false when a read gave false.
template <typename Read>
bool ReadKeyList(Read read, std::vector<std::string>& keys) {
  keys.clear();
  // A list cut by the platform comes back exactly two short of the buffer: grow and ask again, so that
  // no entry of a large script is left behind.
  constexpr std::uint32_t kLargestBuffer = 1u << 28;
  std::uint32_t size = ScriptIni::kKeyListBufferSize;
  std::string buffer;
  for (;;) {
    if (!read(size, buffer)) return false;
    // A list that fits leaves at least three bytes spare. At 16384, a returned length of 16382
    // doubles the size to 32768 and asks again. At 1 << 28 the loop stops with whatever came back.
    if (buffer.size() + 2 < size || size >= kLargestBuffer) break;
    size *= 2;
  }
  keys = SplitKeyList(buffer);
  return true;
}

}  // namespace

void ScriptIni::ReadSection(const std::string& section, std::vector<std::string>& keys) const {
  ReadKeyList(
      [&](std::uint32_t size, std::string& buffer) {
        // A null key asks the profile function for the section's key names.
        buffer = system_.GetPrivateProfileStringA(section, nullptr, "", size, fileName_);
        return true;
      },
      keys);
}

GuardedCall ScriptIni::ReadSectionUnderGuard(const std::string& section,
                                             std::vector<std::string>& keys) const {
  const bool returned = ReadKeyList(
      [&](std::uint32_t size, std::string& buffer) {
        return system_.GetPrivateProfileStringA(section, nullptr, "", size, fileName_, buffer) ==
               GuardedCall::Returned;
      },
      keys);
  // ReadKeyList clears keys before its first read and returns false before splitting, so a fault
  // leaves keys empty.
  return returned ? GuardedCall::Returned : GuardedCall::Faulted;
}

}  // namespace uninstaller
