// The entry handlers' operations of the real port. Until each is written it reports failure
// (ERROR_CALL_NOT_IMPLEMENTED, E_NOTIMPL or false), so that an entry that reaches it changes
// nothing.
#include <windows.h>

#include "application.h"
#include "win32_system.h"

namespace uninstaller::win32 {

namespace {
constexpr std::int32_t kNotImplemented = ERROR_CALL_NOT_IMPLEMENTED;
constexpr std::int32_t kComNotImplemented = static_cast<std::int32_t>(E_NOTIMPL);
}  // namespace

bool Win32System::Terminated() { return application_ != nullptr && application_->Terminated(); }

std::int32_t Win32System::RegOpenKeyExA(RegKey, const std::string&, std::uint32_t, RegKey& result) {
  result = 0;
  return kNotImplemented;
}

std::int32_t Win32System::RegQueryValueExA(RegKey, const std::string&, std::uint32_t&, std::string*,
                                           std::uint32_t&) {
  return kNotImplemented;
}

std::int32_t Win32System::RegSetValueExA(RegKey, const std::string&, std::uint32_t,
                                         const std::string&) {
  return kNotImplemented;
}

std::int32_t Win32System::RegDeleteValueA(RegKey, const std::string&) { return kNotImplemented; }

std::int32_t Win32System::RegQueryInfoKeyA(RegKey, std::uint32_t&, std::uint32_t&) {
  return kNotImplemented;
}

std::int32_t Win32System::RegEnumKeyExA(RegKey, std::uint32_t, std::uint32_t, std::string&) {
  return kNotImplemented;
}

std::int32_t Win32System::RegDeleteKeyExA(RegKey, const std::string&, std::uint32_t) {
  return kNotImplemented;
}

std::int32_t Win32System::RegCloseKey(RegKey) { return kNotImplemented; }

bool Win32System::ShellExecuteExA(ShellExecuteInfo& info) {
  info.hProcess = 0;
  return false;
}

bool Win32System::GetExitCodeProcess(KernelHandle, std::uint32_t&) { return false; }

bool Win32System::CreateProcessA(const std::string&, std::uint32_t, const char*, int,
                                 ProcessInformation& information) {
  information = {};
  return false;
}

std::uint32_t Win32System::WaitForSingleObject(KernelHandle, std::uint32_t) { return WAIT_FAILED; }

bool Win32System::RemoveFontResourceA(const std::string&) { return false; }

GuardedCall Win32System::LoadLibraryA(const std::string&, ModuleHandle& module) {
  module = 0;
  return GuardedCall::Returned;
}

GuardedCall Win32System::DllUnregisterServer(ProcHandle, std::int32_t& result) {
  result = kComNotImplemented;
  return GuardedCall::Returned;
}

GuardedCall Win32System::FreeLibrary(ModuleHandle) { return GuardedCall::Returned; }

std::u16string Win32System::MultiByteToWideChar(std::uint32_t, const std::string&) { return {}; }

std::int32_t Win32System::LoadTypeLib(const std::u16string&, TypeLibHandle& typeLib) {
  typeLib = 0;
  return kComNotImplemented;
}

std::int32_t Win32System::GetLibAttr(TypeLibHandle, TypeLibAttributes&) {
  return kComNotImplemented;
}

void Win32System::ReleaseTLibAttr(TypeLibHandle, LibAttrHandle) {}

void Win32System::ReleaseTypeLib(TypeLibHandle) {}

std::int32_t Win32System::UnRegisterTypeLib(const Guid&, std::uint16_t, std::uint16_t,
                                            std::uint32_t, std::int32_t) {
  return kComNotImplemented;
}

bool Win32System::WritePrivateProfileStringA(const char*, const char*, const char*,
                                             const std::string&) {
  return false;
}

}  // namespace uninstaller::win32
