/*
 * Splits a script entry into fields by rewriting each "*?" separator as CR LF, then cutting that
 * text into lines as a string list would.
 */
#include "entry_fields.h"

namespace uninstaller {

namespace {

std::string SeparatorsToLineBreaks(std::string_view entry) {
  std::string text;
  text.reserve(entry.size());
  for (std::size_t i = 0; i < entry.size();) {
    if (entry.compare(i, kFieldSeparator.size(), kFieldSeparator) == 0) {
      text += "\r\n";
      i += kFieldSeparator.size();
    } else {
      text += entry[i++];
    }
  }
  return text;
}

}  // namespace

std::vector<std::string> SplitEntryFields(std::string_view entry) {
  const std::string text = SeparatorsToLineBreaks(entry);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end;
    // A CR followed directly by LF counts as one break, and a break at the very end starts no
    // line, so "a*?b*?" becomes "a\r\nb\r\n" and gives only "a" and "b".
    if (start < text.size() && text[start++] == '\r' && start < text.size() &&
        text[start] == '\n') {
      ++start;
    }
  }
  return lines;
}

}  // namespace uninstaller
