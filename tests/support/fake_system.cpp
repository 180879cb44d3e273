#include "fake_system.h"

#include <algorithm>

#include "fake_profile.h"

namespace fake {

std::string FakeSystem::GetPrivateProfileStringA(const std::string& section, const char* key,
                                                 const std::string& defaultValue,
                                                 std::uint32_t size, const std::string& fileName) {
  calls.push_back("GetPrivateProfileStringA " + section + (key ? " " + std::string(key) : "") +
                  " " + std::to_string(size));
  const auto it = files.find(fileName);
  return ProfileString(it == files.end() ? std::string_view() : std::string_view(it->second),
                       section, key, defaultValue, size);
}

uninstaller::SidHandle FakeSystem::AllocateAndInitializeSid(std::uint32_t rid) {
  calls.push_back("AllocateAndInitializeSid " + std::to_string(rid));
  if (allocateSidFails) return 0;
  ++sidsHeld;
  return kSidBase + rid;
}

void FakeSystem::FreeSid(uninstaller::SidHandle) {
  calls.push_back("FreeSid");
  --sidsHeld;
}

namespace {
constexpr uninstaller::ModuleHandle kAdvapi = 0x1000;
constexpr uninstaller::ModuleHandle kKernel32 = 0x1001;
constexpr uninstaller::ProcHandle kDisableRedirection = 0x3001;
constexpr uninstaller::ProcHandle kRevertRedirection = 0x3002;
}  // namespace

uninstaller::ModuleHandle FakeSystem::GetModuleHandleA(const char* moduleName) {
  const std::string name = moduleName;
  calls.push_back("GetModuleHandleA " + name);
  if (name == "advapi32.dll") return advapiLoaded ? kAdvapi : 0;
  if (name == "kernel32.dll") return kKernel32;
  return 0;
}

uninstaller::ProcHandle FakeSystem::GetProcAddress(uninstaller::ModuleHandle module,
                                                   const char* procName) {
  const std::string name = procName;
  calls.push_back("GetProcAddress " + name);
  if (module == kAdvapi && name == "CheckTokenMembership")
    return hasCheckTokenMembership ? 0x2000 : 0;
  if (module == kKernel32 && hasWow64Redirection) {
    if (name == "Wow64DisableWow64FsRedirection") return kDisableRedirection;
    if (name == "Wow64RevertWow64FsRedirection") return kRevertRedirection;
  }
  return 0;
}

bool FakeSystem::CheckTokenMembership(uninstaller::ProcHandle, uninstaller::SidHandle sid,
                                      bool& isMember) {
  calls.push_back("CheckTokenMembership");
  if (membershipCallFails) return false;
  const auto rid = static_cast<std::uint32_t>(sid - kSidBase);
  isMember = std::find(memberRids.begin(), memberRids.end(), rid) != memberRids.end();
  return true;
}

bool FakeSystem::OpenThreadToken(std::uint32_t, bool, uninstaller::KernelHandle& token) {
  calls.push_back("OpenThreadToken");
  if (!threadTokenOpens) {
    lastError_ = threadTokenError;
    return false;
  }
  ++tokensHeld;
  token = kToken;
  return true;
}

bool FakeSystem::OpenProcessToken(std::uint32_t, uninstaller::KernelHandle& token) {
  calls.push_back("OpenProcessToken");
  if (!processTokenOpens) {
    lastError_ = 5;
    return false;
  }
  ++tokensHeld;
  token = kToken;
  return true;
}

bool FakeSystem::GetTokenGroupsSize(uninstaller::KernelHandle, std::uint32_t& needed) {
  calls.push_back("GetTokenGroupsSize");
  needed = static_cast<std::uint32_t>(8 + 16 * tokenGroups.size());
  lastError_ = sizeProbeError;
  return false;
}

bool FakeSystem::GetTokenGroups(uninstaller::KernelHandle, std::uint32_t,
                                uninstaller::SidHandle sid,
                                std::vector<uninstaller::TokenGroupMatch>& groups) {
  calls.push_back("GetTokenGroups");
  if (groupsCallFails) return false;
  groups.clear();
  for (const Group& g : tokenGroups) groups.push_back({kSidBase + g.rid == sid, g.attributes});
  return true;
}

void FakeSystem::CloseHandle(uninstaller::KernelHandle handle) {
  calls.push_back("CloseHandle");
  snapshots_.erase(handle);
  --tokensHeld;
}

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

constexpr std::uint32_t kReadOnly = 0x1;
constexpr std::uint32_t kDirectory = 0x10;
constexpr std::uint32_t kArchive = 0x20;
constexpr std::uint32_t kReparsePoint = 0x400;
constexpr std::uint32_t kErrorFileNotFound = 2;
constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kErrorSharingViolation = 32;
constexpr std::uint32_t kErrorDirNotEmpty = 145;

}  // namespace

void FakeSystem::AddFile(const std::string& path, const std::string& content,
                         std::uint32_t attributes) {
  const std::string parent = ParentOf(path);
  if (parent.size() > 2) AddFolder(parent);
  files[path] = content;
  fileAttributes[path] = attributes;
}

void FakeSystem::AddFolder(const std::string& path, std::uint32_t attributes) {
  const std::string parent = ParentOf(path);
  if (parent.size() > 2 && !HasFolder(parent)) AddFolder(parent);
  if (!HasFolder(path)) folders[path] = attributes;
}

bool FakeSystem::HasFile(const std::string& path) const { return files.count(Resolve(path)) != 0; }

bool FakeSystem::HasFolder(const std::string& path) const {
  return links.count(path) != 0 || folders.count(Resolve(path)) != 0;
}

std::string FakeSystem::Resolve(const std::string& path) const {
  for (const auto& [link, target] : links) {
    if (StartsWith(path, link + "\\")) return Resolve(target + path.substr(link.size()));
  }
  return path;
}

std::vector<uninstaller::FindData> FakeSystem::List(const std::string& folder) const {
  std::vector<uninstaller::FindData> entries;
  const std::string prefix = folder + "\\";
  auto isChild = [&](const std::string& path) {
    return StartsWith(path, prefix) && path.find('\\', prefix.size()) == std::string::npos;
  };
  entries.push_back({kDirectory, "."});
  entries.push_back({kDirectory, ".."});
  for (const auto& [path, attributes] : folders) {
    if (isChild(path)) entries.push_back({attributes, path.substr(prefix.size())});
  }
  for (const auto& [path, target] : links) {
    if (isChild(path)) {
      entries.push_back({kDirectory | kReparsePoint, path.substr(path.rfind('\\') + 1)});
    }
  }
  for (const auto& [path, content] : files) {
    if (!isChild(path)) continue;
    const auto a = fileAttributes.find(path);
    entries.push_back(
        {a == fileAttributes.end() ? kArchive : a->second, path.substr(prefix.size())});
  }
  return entries;
}

std::string FakeSystem::GetModuleFileNameA() {
  calls.push_back("GetModuleFileNameA");
  return modulePath;
}

std::vector<std::string> FakeSystem::CommandLineArguments() { return arguments; }

void FakeSystem::ExitProcess(std::uint32_t exitCode) {
  calls.push_back("ExitProcess " + std::to_string(exitCode));
  throw ProcessExit{exitCode};
}

void FakeSystem::Sleep(std::uint32_t milliseconds) {
  calls.push_back("Sleep " + std::to_string(milliseconds));
}

std::uint32_t FakeSystem::GetFileAttributesA(const std::string& path) {
  calls.push_back("GetFileAttributesA " + path);
  if (links.count(path)) return kDirectory | kReparsePoint;
  const std::string real = Resolve(path);
  const auto folder = folders.find(real);
  if (folder != folders.end()) return folder->second;
  if (files.count(real)) {
    const auto a = fileAttributes.find(real);
    return a == fileAttributes.end() ? kArchive : a->second;
  }
  lastError_ = kErrorFileNotFound;
  return uninstaller::kInvalidFileAttributes;
}

bool FakeSystem::SetFileAttributesA(const std::string& path, std::uint32_t attributes) {
  calls.push_back("SetFileAttributesA " + path + " " + std::to_string(attributes));
  const std::string real = Resolve(path);
  if (files.count(real)) {
    fileAttributes[real] = attributes;
    return true;
  }
  const auto folder = folders.find(real);
  if (folder == folders.end()) return false;
  folder->second = attributes | kDirectory;
  return true;
}

bool FakeSystem::CopyFileA(const std::string& existingFile, const std::string& newFile,
                           bool failIfExists) {
  calls.push_back("CopyFileA " + existingFile + " " + newFile + (failIfExists ? " 1" : " 0"));
  const std::string from = Resolve(existingFile);
  const std::string to = Resolve(newFile);
  if (!files.count(from) || filesInUse.count(to) || (failIfExists && files.count(to))) return false;
  files[to] = files[from];
  fileAttributes[to] = kArchive;
  return true;
}

bool FakeSystem::DeleteFileA(const std::string& path) {
  calls.push_back("DeleteFileA " + path);
  const std::string real = Resolve(path);
  if (!files.count(real)) {
    lastError_ = kErrorFileNotFound;
    return false;
  }
  const auto a = fileAttributes.find(real);
  if ((a != fileAttributes.end() && (a->second & kReadOnly)) || filesInUse.count(real)) {
    lastError_ = filesInUse.count(real) ? kErrorSharingViolation : kErrorAccessDenied;
    return false;
  }
  files.erase(real);
  fileAttributes.erase(real);
  return true;
}

bool FakeSystem::RemoveDirectoryA(const std::string& path) {
  calls.push_back("RemoveDirectoryA " + path);
  if (links.erase(path)) return true;  // the link goes, its target stays
  const std::string real = Resolve(path);
  if (!folders.count(real)) {
    lastError_ = kErrorFileNotFound;
    return false;
  }
  if (List(real).size() > 2) {
    lastError_ = kErrorDirNotEmpty;
    return false;
  }
  folders.erase(real);
  return true;
}

uninstaller::FindHandle FakeSystem::FindFirstFileA(const std::string& pattern,
                                                   uninstaller::FindData& data) {
  calls.push_back("FindFirstFileA " + pattern);
  const std::string suffix = "\\*.*";
  if (pattern.size() < suffix.size() ||
      pattern.compare(pattern.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return uninstaller::kInvalidHandleValue;
  }
  const std::string folder = Resolve(pattern.substr(0, pattern.size() - suffix.size()));
  if (!folders.count(folder)) return uninstaller::kInvalidHandleValue;
  const uninstaller::FindHandle handle = 0xA000 + nextHandle_++;
  finds_[handle] = {List(folder), 1};
  data = finds_[handle].first[0];
  ++findsHeld;
  return handle;
}

bool FakeSystem::FindNextFileA(uninstaller::FindHandle find, uninstaller::FindData& data) {
  auto& [entries, next] = finds_.at(find);
  if (next >= entries.size()) return false;
  data = entries[next++];
  return true;
}

void FakeSystem::FindClose(uninstaller::FindHandle find) {
  calls.push_back("FindClose");
  finds_.erase(find);
  --findsHeld;
}

std::uint32_t FakeSystem::GetTempPathA(std::uint32_t bufferLength, std::string& path) {
  calls.push_back("GetTempPathA " + std::to_string(bufferLength));
  if (tempPathFails) return 0;
  const auto length = static_cast<std::uint32_t>(tempPath.size());
  if (length + 1 > bufferLength) return length + 1;
  path = tempPath;
  return length;
}

std::string FakeSystem::GetSystemDirectoryA() { return systemDirectory; }

bool FakeSystem::CreateFileAndWriteA(const std::string& path, const std::string& bytes) {
  calls.push_back("CreateFileAndWriteA " + path);
  const std::string real = Resolve(path);
  const auto a = fileAttributes.find(real);
  if (unwritable.count(real) || filesInUse.count(real) ||
      (files.count(real) && a != fileAttributes.end() && (a->second & kReadOnly))) {
    lastError_ = kErrorAccessDenied;
    return false;
  }
  files[real] = bytes;
  fileAttributes[real] = kArchive;
  return true;
}

std::string FakeSystem::FormatMessageA(std::uint32_t error) {
  return error == kErrorAccessDenied ? "Access is denied." : "Error " + std::to_string(error) + ".";
}

std::intptr_t FakeSystem::ShellExecuteA(const char* verb, const std::string& file,
                                        const char* parameters, const char* directory,
                                        int showCommand) {
  calls.push_back("ShellExecuteA " + std::string(verb) + " " + file);
  ShellCall call{verb, file, std::nullopt, std::nullopt, showCommand};
  if (parameters) call.parameters = parameters;
  if (directory) call.directory = directory;
  shellExecutes.push_back(call);
  return 42;
}

bool FakeSystem::CreateProcessWithExitPipeA(const std::string& commandLine,
                                            const std::string& currentDirectory, int showCommand) {
  calls.push_back("CreateProcessWithExitPipeA " + commandLine);
  processStarts.push_back({commandLine, currentDirectory, showCommand});
  return true;
}

uninstaller::SnapshotHandle FakeSystem::CreateToolhelp32Snapshot(std::uint32_t flags,
                                                                 std::uint32_t processId) {
  calls.push_back("CreateToolhelp32Snapshot " + std::to_string(flags) + " " +
                  std::to_string(processId));
  if (toolHelpMissing) return 0;
  if (snapshotFails) return uninstaller::kInvalidHandleValue;
  const uninstaller::SnapshotHandle handle = 0x8000 + nextHandle_++;
  snapshots_[handle] = {processes, 0};
  ++tokensHeld;
  return handle;
}

bool FakeSystem::Process32First(uninstaller::SnapshotHandle snapshot,
                                uninstaller::ProcessEntry& entry) {
  const auto it = snapshots_.find(snapshot);
  if (it == snapshots_.end()) return false;
  it->second.second = 0;
  return Process32Next(snapshot, entry);
}

bool FakeSystem::Process32Next(uninstaller::SnapshotHandle snapshot,
                               uninstaller::ProcessEntry& entry) {
  const auto it = snapshots_.find(snapshot);
  if (it == snapshots_.end()) return false;
  auto& [list, next] = it->second;
  if (next >= list.size()) return false;
  entry.th32ProcessID = list[next].id;
  entry.szExeFile = list[next].exeFile;
  ++next;
  return true;
}

bool FakeSystem::GetVersionExA(std::uint32_t& platformId) {
  platformId = platform;
  return true;
}

// Upper-casing of code page 1252: a to z, the accented small letters and the three with a caron
// or ligature.
std::string FakeSystem::CharUpperBuffA(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) {
      c = static_cast<char>(u - 0x20);
    } else if (u == 0x9A || u == 0x9C || u == 0x9E) {
      c = static_cast<char>(u - 0x10);
    } else if (u == 0xFF) {
      c = static_cast<char>(0x9F);
    }
  }
  return out;
}

uninstaller::KernelHandle FakeSystem::OpenProcess(std::uint32_t access, bool inheritHandle,
                                                  std::uint32_t processId) {
  calls.push_back("OpenProcess " + std::to_string(access) + (inheritHandle ? " 1 " : " 0 ") +
                  std::to_string(processId));
  for (const Process& p : processes) {
    if (p.id == processId && p.canOpen) {
      ++tokensHeld;
      return 0x9000 + processId;
    }
  }
  return 0;
}

bool FakeSystem::TerminateProcess(uninstaller::KernelHandle process, std::uint32_t exitCode) {
  calls.push_back("TerminateProcess " + std::to_string(exitCode));
  const auto id = static_cast<std::uint32_t>(process - 0x9000);
  for (auto it = processes.begin(); it != processes.end(); ++it) {
    if (it->id == id) {
      terminated[id] = exitCode;
      processes.erase(it);
      return true;
    }
  }
  return false;
}

bool FakeSystem::ExitWindowsEx(std::uint32_t flags, std::uint32_t reason) {
  calls.push_back("ExitWindowsEx " + std::to_string(flags) + " " + std::to_string(reason));
  if (rebootRefused || (rebootNeedsPrivilege && !shutdownPrivilegeEnabled)) return false;
  ++reboots;
  return true;
}

bool FakeSystem::LookupPrivilegeValueA(const std::string& name, std::uint64_t& luid) {
  calls.push_back("LookupPrivilegeValueA " + name);
  luid = name == "SeShutdownPrivilege" ? 0x13 : 0x99;
  return true;
}

bool FakeSystem::AdjustTokenPrivileges(uninstaller::KernelHandle, bool disableAllPrivileges,
                                       std::uint64_t luid, std::uint32_t attributes) {
  calls.push_back("AdjustTokenPrivileges " + std::to_string(disableAllPrivileges) + " " +
                  std::to_string(luid) + " " + std::to_string(attributes));
  if (adjustPrivilegesFails) return false;
  if (luid == 0x13 && attributes == 2) shutdownPrivilegeEnabled = true;
  return true;
}

bool FakeSystem::Wow64DisableWow64FsRedirection(uninstaller::ProcHandle function,
                                                std::uintptr_t& oldValue) {
  calls.push_back("Wow64DisableWow64FsRedirection");
  if (function != kDisableRedirection) return false;
  redirectionOff = true;
  oldValue = 0x77;
  return true;
}

bool FakeSystem::Wow64RevertWow64FsRedirection(uninstaller::ProcHandle function,
                                               std::uintptr_t oldValue) {
  calls.push_back("Wow64RevertWow64FsRedirection " + std::to_string(oldValue));
  if (function != kRevertRedirection || oldValue != 0x77) return false;
  redirectionOff = false;
  return true;
}

int FakeSystem::MessageBoxA(uninstaller::BoxOwner owner, const std::string& text,
                            const std::string& caption, std::uint32_t type) {
  calls.push_back("MessageBoxA " + std::to_string(type));
  boxes.push_back({owner, text, caption, type});
  if (answers.empty()) return defaultAnswer;
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

void FakeSystem::ProcessMessages() {
  calls.push_back("ProcessMessages");
  ++pumps;
}

void FakeSystem::SendMessageTimeoutA(std::uint32_t message, std::uintptr_t wParam,
                                     const std::string& lParamText, std::uint32_t flags,
                                     std::uint32_t timeoutMs) {
  calls.push_back("SendMessageTimeoutA " + std::to_string(message) + " " + std::to_string(wParam) +
                  " " + lParamText + " " + std::to_string(flags) + " " + std::to_string(timeoutMs));
}

void FakeSystem::SendMessageA(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  calls.push_back("SendMessageA " + std::to_string(message) + " " + std::to_string(wParam) + " " +
                  std::to_string(lParam));
}

void FakeSystem::SetWindowTop(int top) {
  calls.push_back("SetWindowTop " + std::to_string(top));
  windowTop = top;
}

void FakeSystem::ShowApplicationWindow(int showCommand) {
  calls.push_back("ShowApplicationWindow " + std::to_string(showCommand));
  applicationWindowShow = showCommand;
}

void FakeSystem::SetWindowTextA(const std::string& text) {
  calls.push_back("SetWindowTextA " + text);
  windowText = text;
}

void FakeSystem::SetApplicationTitle(const std::string& title) {
  calls.push_back("SetApplicationTitle " + title);
  applicationTitle = title;
}

void FakeSystem::SetProgressBarPosition(int position) {
  calls.push_back("SetProgressBarPosition " + std::to_string(position));
  progress.push_back(position);
}

void FakeSystem::CloseMainWindow() {
  calls.push_back("CloseMainWindow");
  windowClosed = true;
}

}  // namespace fake
