#include "paths.h"

#include <algorithm>

namespace uninstaller {

namespace {

std::size_t FileNameStart(std::string_view path) {
  const std::size_t last = path.find_last_of("\\:");
  return last == std::string_view::npos ? 0 : last + 1;
}

}  // namespace

std::string UpperCaseAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string ExtractFileName(std::string_view path) {
  return std::string(path.substr(FileNameStart(path)));
}

std::string ExtractFilePath(std::string_view path) {
  return std::string(path.substr(0, FileNameStart(path)));
}

std::string WithoutTrailingBackslash(std::string_view folder) {
  if (folder.size() > 1 && folder.back() == '\\' && folder[folder.size() - 2] != ':') {
    folder.remove_suffix(1);
  }
  return std::string(folder);
}

bool IsRootPath(std::string_view path) {
  auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  while (!path.empty() && isSeparator(path.back())) path.remove_suffix(1);
  if (path.empty()) return true;
  if (path.size() == 2 && path[1] == ':') return true;
  if (path.size() > 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    // A server, or a share right below it.
    const std::string_view rest = path.substr(2);
    return std::count_if(rest.begin(), rest.end(), isSeparator) <= 1;
  }
  return false;
}

bool FileExists(System& system, const std::string& path) {
  const std::uint32_t attributes = system.GetFileAttributesA(path);
  return attributes != kInvalidFileAttributes && (attributes & kAttributeDirectory) == 0;
}

bool DirectoryExists(System& system, const std::string& path) {
  const std::uint32_t attributes = system.GetFileAttributesA(path);
  return attributes != kInvalidFileAttributes && (attributes & kAttributeDirectory) != 0;
}

}  // namespace uninstaller
