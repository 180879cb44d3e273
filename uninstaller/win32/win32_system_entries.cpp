// The entry handlers' operations of the real port: registry, programs, fonts, COM servers, type
// libraries and INI files. Each wraps the one Windows function it is named after.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <string>
#include <utility>
#include <vector>

#include "application.h"
#include "fault_guard.h"
#include "win32_system.h"

namespace uninstaller::win32 {

namespace {

// Adapts the uninstaller's own handle, GUID and string types to the Win32 registry, process,
// module, COM type-library and INI-file functions, one method per Windows call. Integer handles
// are reinterpret_cast to and from the matching Windows pointer types at each boundary, and a zero
// handle stands for a failed or absent result. Calls that run code or parse files the system does
// not control go through CallCatchingFaults and return GuardedCall::Faulted instead of letting the
// fault escape. Out-parameters are reset or left untouched on failure as each method describes, so
// callers check the status first. Type libraries follow LoadTypeLib, GetLibAttr, ReleaseTLibAttr,
// ReleaseTypeLib.
HKEY ToKey(RegKey key) { return reinterpret_cast<HKEY>(key); }
HANDLE ToHandle(KernelHandle handle) { return reinterpret_cast<HANDLE>(handle); }
ITypeLib* ToTypeLib(TypeLibHandle typeLib) { return reinterpret_cast<ITypeLib*>(typeLib); }

// Copies field by field rather than by memcpy, so the layout of Guid need not match the Windows
// GUID; FromGuid below is its exact inverse.
GUID ToGuid(const Guid& id) {
  GUID guid;
  guid.Data1 = id.data1;
  guid.Data2 = id.data2;
  guid.Data3 = id.data3;
  for (int i = 0; i < 8; ++i) guid.Data4[i] = id.data4[i];
  return guid;
}

Guid FromGuid(const GUID& guid) {
  Guid id;
  id.data1 = guid.Data1;
  id.data2 = guid.Data2;
  id.data3 = guid.Data3;
  for (int i = 0; i < 8; ++i) id.data4[i] = guid.Data4[i];
  return id;
}

}  // namespace

// Reports false when no application is attached, so code running without one never sees a
// termination request.
bool Win32System::Terminated() { return application_ != nullptr && application_->Terminated(); }

// --- Registry.

std::int32_t Win32System::RegOpenKeyExA(RegKey key, const std::string& subKey, std::uint32_t access,
                                        RegKey& result) {
  HKEY opened = nullptr;
  const LONG status = ::RegOpenKeyExA(ToKey(key), subKey.c_str(), 0, access, &opened);
  // The result is zeroed on failure, so a caller cannot close a stale or garbage key after an
  // error.
  result = status == ERROR_SUCCESS ? reinterpret_cast<RegKey>(opened) : 0;
  return status;
}

// When data is null only the type and required size are asked for. Otherwise size is the buffer
// capacity in bytes; for example size 4 against a 10-byte value gives ERROR_MORE_DATA and size
// becomes 10, so the caller can retry with that capacity.
std::int32_t Win32System::RegQueryValueExA(RegKey key, const std::string& valueName,
                                           std::uint32_t& type, std::string* data,
                                           std::uint32_t& size) {
  DWORD valueType = 0;
  DWORD count = size;
  LONG status;
  if (data == nullptr) {
    status =
        ::RegQueryValueExA(ToKey(key), valueName.c_str(), nullptr, &valueType, nullptr, &count);
  } else {
    std::string buffer(size, '\0');
    status = ::RegQueryValueExA(ToKey(key), valueName.c_str(), nullptr, &valueType,
                                reinterpret_cast<BYTE*>(&buffer[0]), &count);
    if (status == ERROR_SUCCESS) {
      // count is the number of bytes actually written, so a string value keeps whatever terminator
      // is stored with it.
      buffer.resize(count);
      *data = std::move(buffer);
    }
  }
  // ERROR_MORE_DATA reports the type and the size needed too.
  if (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
    type = valueType;
    size = count;
  }
  return status;
}

std::int32_t Win32System::RegSetValueExA(RegKey key, const std::string& valueName,
                                         std::uint32_t type, const std::string& data) {
  return ::RegSetValueExA(ToKey(key), valueName.c_str(), 0, type,
                          reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size()));
}

std::int32_t Win32System::RegDeleteValueA(RegKey key, const std::string& valueName) {
  return ::RegDeleteValueA(ToKey(key), valueName.c_str());
}

std::int32_t Win32System::RegQueryInfoKeyA(RegKey key, std::uint32_t& subKeys,
                                           std::uint32_t& maxSubKeyLength) {
  DWORD count = 0;
  DWORD longest = 0;
  const LONG status = ::RegQueryInfoKeyA(ToKey(key), nullptr, nullptr, nullptr, &count, &longest,
                                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // The outputs stay untouched on failure.
  if (status == ERROR_SUCCESS) {
    subKeys = count;
    maxSubKeyLength = longest;
  }
  return status;
}

std::int32_t Win32System::RegEnumKeyExA(RegKey key, std::uint32_t index, std::uint32_t bufferLength,
                                        std::string& name) {
  // One spare character is allocated beyond bufferLength. On success length holds the characters
  // copied without the terminator, so the name is cut to exactly that.
  std::vector<char> buffer(bufferLength + 1, '\0');
  DWORD length = bufferLength;
  const LONG status = ::RegEnumKeyExA(ToKey(key), index, buffer.data(), &length, nullptr, nullptr,
                                      nullptr, nullptr);
  if (status == ERROR_SUCCESS) name.assign(buffer.data(), length);
  return status;
}

std::int32_t Win32System::RegDeleteKeyExA(RegKey key, const std::string& subKey,
                                          std::uint32_t samDesired) {
  return ::RegDeleteKeyExA(ToKey(key), subKey.c_str(), samDesired, 0);
}

std::int32_t Win32System::RegCloseKey(RegKey key) { return ::RegCloseKey(ToKey(key)); }

// --- Starting programs and waiting for them.

bool Win32System::ShellExecuteExA(ShellExecuteInfo& info) {
  SHELLEXECUTEINFOA execute{};
  execute.cbSize = sizeof(execute);
  execute.fMask = info.fMask;
  execute.lpVerb = info.lpVerb.c_str();
  execute.lpFile = info.lpFile.c_str();
  execute.lpParameters = info.lpParameters.c_str();
  // An empty directory becomes null, so the shell picks its default instead of receiving an empty
  // path. The other strings point into info and only need to live for this synchronous call.
  execute.lpDirectory = info.lpDirectory.empty() ? nullptr : info.lpDirectory.c_str();
  execute.nShow = info.nShow;
  const bool started = ::ShellExecuteExA(&execute) != FALSE;
  // Windows fills hProcess only when fMask asks for the process handle; the caller then owns it
  // and must close it.
  info.hProcess = started ? reinterpret_cast<KernelHandle>(execute.hProcess) : 0;
  return started;
}

bool Win32System::GetExitCodeProcess(KernelHandle process, std::uint32_t& exitCode) {
  DWORD code = 0;
  if (!::GetExitCodeProcess(ToHandle(process), &code)) return false;
  exitCode = code;
  return true;
}

bool Win32System::CreateProcessA(const std::string& commandLine, std::uint32_t creationFlags,
                                 const char* currentDirectory, int showCommand,
                                 ProcessInformation& information) {
  // CreateProcessA may write into the command line.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  // The copy needs an explicit terminator because the vector is built from the string's characters
  // alone.
  line.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showCommand);
  PROCESS_INFORMATION process{};
  // Cleared before the call so that on failure both handles read as zero.
  information = {};
  if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, creationFlags, nullptr,
                        currentDirectory, &startup, &process)) {
    return false;
  }
  // On success the caller owns both handles and must close them. Handles are not inherited and the
  // environment is the caller's own.
  information.hProcess = reinterpret_cast<KernelHandle>(process.hProcess);
  information.hThread = reinterpret_cast<KernelHandle>(process.hThread);
  return true;
}

std::uint32_t Win32System::WaitForSingleObject(KernelHandle handle, std::uint32_t milliseconds) {
  // Returns the raw wait code, such as WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED, for the caller
  // to interpret.
  return ::WaitForSingleObject(ToHandle(handle), milliseconds);
}

// --- Fonts, COM servers, type libraries, INI files.

GuardedCall Win32System::RemoveFontResourceA(const std::string& fileName, bool& removed) {
  BOOL returned = FALSE;
  if (!CallCatchingFaults([&] { returned = ::RemoveFontResourceA(fileName.c_str()); })) {
    return GuardedCall::Faulted;
  }
  // removed is only written when the call returned without a fault.
  removed = returned != FALSE;
  return GuardedCall::Returned;
}

GuardedCall Win32System::LoadLibraryA(const std::string& fileName, ModuleHandle& module) {
  HMODULE loaded = nullptr;
  // Zeroed first, so a faulted load leaves 0; after a normal return, 0 still means the library
  // could not be loaded.
  module = 0;
  // The library's start-up code runs inside the call.
  if (!CallCatchingFaults([&] { loaded = ::LoadLibraryA(fileName.c_str()); })) {
    return GuardedCall::Faulted;
  }
  module = reinterpret_cast<ModuleHandle>(loaded);
  return GuardedCall::Returned;
}

GuardedCall Win32System::LoadLibraryExA(const std::string& fileName, std::uint32_t flags,
                                        ModuleHandle& module) {
  HMODULE loaded = nullptr;
  module = 0;
  // The library's start-up code runs inside the call.
  if (!CallCatchingFaults([&] { loaded = ::LoadLibraryExA(fileName.c_str(), nullptr, flags); })) {
    return GuardedCall::Faulted;
  }
  module = reinterpret_cast<ModuleHandle>(loaded);
  return GuardedCall::Returned;
}

GuardedCall Win32System::DllUnregisterServer(ProcHandle function, std::int32_t& result) {
  using Export = HRESULT(STDAPICALLTYPE*)();
  // function must be the address of an export taking no arguments and returning an HRESULT; result
  // is left unchanged if the call faults.
  const auto unregister = reinterpret_cast<Export>(function);
  HRESULT returned = E_FAIL;
  if (!CallCatchingFaults([&] { returned = unregister(); })) return GuardedCall::Faulted;
  result = returned;
  return GuardedCall::Returned;
}

GuardedCall Win32System::FreeLibrary(ModuleHandle module) {
  // The library's clean-up code runs inside the call.
  const bool returned =
      CallCatchingFaults([&] { ::FreeLibrary(reinterpret_cast<HMODULE>(module)); });
  // The BOOL from ::FreeLibrary is discarded, so only a fault is reported, never an ordinary
  // failure.
  return returned ? GuardedCall::Returned : GuardedCall::Faulted;
}

std::u16string Win32System::MultiByteToWideChar(std::uint32_t codePage, const std::string& text) {
  // An empty input returns early because the conversion call treats a zero length as an error.
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // Two passes: the first asks for the needed length, the second converts. For "abc" in a
  // single-byte code page both give 3. The length is passed explicitly, so no terminator is
  // counted or stored.
  const int needed = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::u16string wide(static_cast<std::size_t>(needed), u'\0');
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 units");
  const int written = ::MultiByteToWideChar(codePage, 0, text.data(), length,
                                            reinterpret_cast<wchar_t*>(&wide[0]), needed);
  // Any conversion failure yields an empty string rather than a partly filled one.
  wide.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return wide;
}

GuardedCall Win32System::LoadTypeLib(const std::u16string& fileName, TypeLibHandle& typeLib,
                                     std::int32_t& result) {
  ITypeLib* library = nullptr;
  HRESULT returned = E_FAIL;
  // Zeroed first, so typeLib stays 0 on a fault or a failed HRESULT; on success the caller owns a
  // reference and must hand it to ReleaseTypeLib.
  typeLib = 0;
  // The system reads the file's contents inside the call.
  if (!CallCatchingFaults([&] {
        returned = ::LoadTypeLib(reinterpret_cast<const OLECHAR*>(fileName.c_str()), &library);
      })) {
    return GuardedCall::Faulted;
  }
  result = returned;
  if (SUCCEEDED(returned)) typeLib = reinterpret_cast<TypeLibHandle>(library);
  return GuardedCall::Returned;
}

GuardedCall Win32System::GetLibAttr(TypeLibHandle typeLib, TypeLibAttributes& attributes,
                                    std::int32_t& result) {
  TLIBATTR* record = nullptr;
  HRESULT returned = E_FAIL;
  if (!CallCatchingFaults([&] { returned = ToTypeLib(typeLib)->GetLibAttr(&record); })) {
    return GuardedCall::Faulted;
  }
  result = returned;
  if (FAILED(returned)) return GuardedCall::Returned;
  // The raw record is kept so ReleaseTLibAttr can later be given it together with the same
  // typeLib; on failure attributes keep their previous contents.
  attributes.record = reinterpret_cast<LibAttrHandle>(record);
  attributes.guid = FromGuid(record->guid);
  attributes.lcid = record->lcid;
  attributes.syskind = record->syskind;
  attributes.wMajorVerNum = record->wMajorVerNum;
  attributes.wMinorVerNum = record->wMinorVerNum;
  return GuardedCall::Returned;
}

GuardedCall Win32System::ReleaseTLibAttr(TypeLibHandle typeLib, LibAttrHandle record) {
  const bool returned = CallCatchingFaults(
      [&] { ToTypeLib(typeLib)->ReleaseTLibAttr(reinterpret_cast<TLIBATTR*>(record)); });
  return returned ? GuardedCall::Returned : GuardedCall::Faulted;
}

GuardedCall Win32System::ReleaseTypeLib(TypeLibHandle typeLib) {
  // Zero is accepted, so this can be called after LoadTypeLib whether or not a library was
  // produced.
  if (typeLib == 0) return GuardedCall::Returned;
  const bool returned = CallCatchingFaults([&] { ToTypeLib(typeLib)->Release(); });
  return returned ? GuardedCall::Returned : GuardedCall::Faulted;
}

GuardedCall Win32System::UnRegisterTypeLib(const Guid& libId, std::uint16_t majorVersion,
                                           std::uint16_t minorVersion, std::uint32_t lcid,
                                           std::int32_t syskind, std::int32_t& result) {
  HRESULT returned = E_FAIL;
  if (!CallCatchingFaults([&] {
        // The arguments match the fields GetLibAttr fills, and syskind is cast back to the Windows
        // enumeration.
        returned = ::UnRegisterTypeLib(ToGuid(libId), majorVersion, minorVersion, lcid,
                                       static_cast<SYSKIND>(syskind));
      })) {
    return GuardedCall::Faulted;
  }
  result = returned;
  return GuardedCall::Returned;
}

GuardedCall Win32System::GetPrivateProfileStringA(const std::string& section, const char* key,
                                                  const std::string& defaultValue,
                                                  std::uint32_t size, const std::string& fileName,
                                                  std::string& text) {
  std::string copied;
  // The system reads the file's contents inside the call.
  if (!CallCatchingFaults(
          [&] { copied = GetPrivateProfileStringA(section, key, defaultValue, size, fileName); })) {
    return GuardedCall::Faulted;
  }
  // text is only replaced when the five-argument overload returned without a fault, so a fault
  // leaves the previous contents.
  text = std::move(copied);
  return GuardedCall::Returned;
}

GuardedCall Win32System::WritePrivateProfileStringA(const char* section, const char* key,
                                                    const char* value, const std::string& fileName,
                                                    bool& written) {
  BOOL returned = FALSE;
  if (!CallCatchingFaults([&] {
        // A null key deletes the whole section and a null value deletes the key, per the Win32
        // behaviour of this function.
        returned = ::WritePrivateProfileStringA(section, key, value, fileName.c_str());
      })) {
    return GuardedCall::Faulted;
  }
  written = returned != FALSE;
  return GuardedCall::Returned;
}

}  // namespace uninstaller::win32
