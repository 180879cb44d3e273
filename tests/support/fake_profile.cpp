#include "fake_profile.h"

#include <cctype>
#include <vector>

namespace fake {

namespace {

struct Entry {
  std::string key;
  std::string value;
};

struct Section {
  std::string name;
  std::vector<Entry> entries;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::vector<std::string_view> SplitLines(std::string_view content) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] == '\r' || content[i] == '\n') {
      lines.push_back(content.substr(start, i - start));
      if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < content.size()) lines.push_back(content.substr(start));
  return lines;
}

std::vector<Section> Parse(std::string_view content) {
  std::vector<Section> sections;
  for (std::string_view line : SplitLines(content)) {
    line = Trim(line);
    if (line.empty()) continue;
    if (line.front() == '[') {
      std::string_view name = line.substr(1);
      const std::size_t close = name.find(']');
      if (close != std::string_view::npos) name = name.substr(0, close);
      sections.push_back({std::string(Trim(name)), {}});
      continue;
    }
    if (sections.empty()) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;  // a line without "=" is lost
    sections.back().entries.push_back(
        {std::string(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1)))});
  }
  return sections;
}

// One matched pair of outer quotes goes; when the cut falls on the closing quote, the copy loses
// one more character, as the platform's does.
std::string CopyValue(std::string_view value, std::uint32_t size) {
  bool quoted = false;
  if (value.size() > 1 && (value.front() == '\'' || value.front() == '"') &&
      value.back() == value.front()) {
    quoted = true;
    value.remove_prefix(1);
  }
  std::string out(value.substr(0, size == 0 ? 0 : size - 1));
  if (quoted && size >= value.size() && !out.empty()) out.pop_back();
  return out;
}

}  // namespace

std::string ProfileString(std::string_view content, std::string_view section, const char* key,
                          std::string_view defaultValue, std::uint32_t size) {
  const std::vector<Section> sections = Parse(content);
  // A value look-up trims blanks around the section name it is given; a key listing does not.
  const std::string_view wanted = key == nullptr ? section : Trim(section);
  const Section* found = nullptr;
  for (const Section& s : sections) {
    if (EqualNoCase(s.name, wanted)) {
      found = &s;  // of duplicate sections only the first is read
      break;
    }
  }

  if (key == nullptr) {
    std::string list;
    if (found != nullptr) {
      for (const Entry& e : found->entries) {
        if (!e.key.empty() && e.key.front() == ';') continue;  // comment lines are not listed
        list += e.key;  // a blank name is listed too, as an empty one
        list += '\0';
      }
    }
    // A list whose first name is empty comes back as no list at all.
    if (!list.empty() && list.front() == '\0') list.clear();
    // A list that does not leave room for its closing zero and one more byte is cut to two short of
    // the buffer.
    if (list.size() + 1 >= size) {
      list.resize(size < 2 ? 0 : size - 2);
    }
    return list;
  }

  if (found != nullptr) {
    for (const Entry& e : found->entries) {
      if (EqualNoCase(e.key, Trim(key))) return CopyValue(e.value, size);
    }
  }
  std::string_view def = defaultValue;
  while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
  return std::string(def.substr(0, size == 0 ? 0 : size - 1));
}

std::string DeleteProfileKey(std::string_view content, std::string_view section,
                             std::string_view key) {
  bool inSection = false;
  bool sectionSeen = false;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = content.size();
    std::size_t next = end;
    if (next < content.size() && content[next++] == '\r' && next < content.size() &&
        content[next] == '\n') {
      ++next;
    }
    const std::string_view line = Trim(content.substr(start, end - start));
    if (!line.empty() && line.front() == '[') {
      std::string_view name = line.substr(1);
      const std::size_t close = name.find(']');
      if (close != std::string_view::npos) name = name.substr(0, close);
      // Of duplicate sections only the first counts.
      inSection = !sectionSeen && EqualNoCase(Trim(name), Trim(section));
      sectionSeen = sectionSeen || inSection;
    } else if (inSection) {
      const std::size_t eq = line.find('=');
      if (eq != std::string_view::npos && EqualNoCase(Trim(line.substr(0, eq)), Trim(key))) {
        return std::string(content.substr(0, start)) + std::string(content.substr(next));
      }
    }
    start = next;
  }
  return std::string(content);
}

}  // namespace fake
