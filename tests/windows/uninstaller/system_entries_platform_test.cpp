// Font, COM server, type library and INI entries on the platform: a real font file, real servers
// (one that unregisters, one that fails, one that faults), a type library made and registered here,
// and a real INI file.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/win32/scoped_win.h"
#include "platform_test_files.h"
#include "system_entries.h"
#include "test_server.h"
#include "uninstaller_state.h"
#include "win32/win32_system.h"

namespace {

using common::win32::ScopedRegKey;
using platform_test::FileExists;
using platform_test::ProgramFolder;
using platform_test::ReadAll;
using platform_test::TempFolder;
using platform_test::WriteAll;
using uninstaller::UninstallerState;
// Faulted means the port caught a fault inside the wrapped call; Returned means the call came back
// normally, whether it succeeded or not.
constexpr auto Faulted = uninstaller::GuardedCall::Faulted;
constexpr auto Returned = uninstaller::GuardedCall::Returned;
using uninstaller::win32::Win32System;

class SystemEntriesTest : public ::testing::Test {
 protected:
  // The temporary folder is made when the fixture is constructed; every test relies on it, so a
  // failure stops the test before any file is copied.
  void SetUp() override { ASSERT_TRUE(folder_.created()); }

  // A file of the test program's folder, copied into the test's own folder under `name`.
  std::string CopyIn(const std::string& file, const std::string& name) {
    const std::string copy = folder_ / name;
    // FALSE lets a copy overwrite an existing file. A failed copy is reported but still returns
    // the path, so the later checks also fail with that file named.
    EXPECT_TRUE(::CopyFileA((ProgramFolder() + file).c_str(), copy.c_str(), FALSE)) << file;
    return copy;
  }

  TempFolder folder_{"system-entry-test"};
  Win32System system_;
  UninstallerState state_;
};

// --- Fonts.

// The test font under a family name that no installed font has, so that the table takes it in
// rather than passing it over as a copy of a font it already holds.
std::string RenamedFont(const std::string& source, const std::string& copy) {
  // Both the single-byte and the two-byte form of the family name are rewritten. The 11-byte
  // pattern starts and ends on a letter, so it matches two-byte text in either byte order. Equal
  // lengths keep every offset and length in the font's tables valid.
  std::string bytes = ReadAll(source);
  const std::pair<std::string, std::string> names[] = {
      {"DejaVu", "Dunvel"},
      {std::string("D\0e\0j\0a\0V\0u", 11), std::string("D\0u\0n\0v\0e\0l", 11)}};
  for (const auto& [from, to] : names) {
    // After a replacement the search resumes at the same offset. The new text no longer matches
    // there, so each occurrence is rewritten once.
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at)) {
      bytes.replace(at, from.size(), to);
    }
  }
  WriteAll(copy, bytes);
  return copy;
}

// Called once per matching face; returning 1 keeps the enumeration going, so count ends as the
// number of faces of the family.
int CALLBACK CountFamily(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return 1;
}

// DEFAULT_CHARSET asks for the family in every character set, so any installed face of that name
// makes count positive. lstrcpynA truncates a long name to fit LF_FACESIZE with its terminating
// zero.
bool FamilyKnown(const char* family) {
  LOGFONTA font{};
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(font.lfFaceName, family, LF_FACESIZE);
  const HDC screen = ::GetDC(nullptr);
  int count = 0;
  ::EnumFontFamiliesExA(screen, &font, CountFamily, reinterpret_cast<LPARAM>(&count), 0);
  ::ReleaseDC(nullptr, screen);
  return count > 0;
}

constexpr char kFamily[] = "Dunvel Sans Mono";

TEST_F(SystemEntriesTest, FontEntryTakesTheFileOutOfTheFontTable) {
  const std::string font =
      RenamedFont(ProgramFolder() + "test_font.ttf", folder_ / "entry font.ttf");
  // The family must be unknown first, so that its presence afterwards can only come from this
  // file.
  ASSERT_FALSE(FamilyKnown(kFamily));
  ASSERT_GT(::AddFontResourceA(font.c_str()), 0);
  ASSERT_TRUE(FamilyKnown(kFamily));

  uninstaller::RemoveFontEntry(system_, state_, font);
  EXPECT_FALSE(FamilyKnown(kFamily));
  // AddFontResourceA was called once, so a failed second removal shows the entry took out exactly
  // that one reference.
  EXPECT_FALSE(::RemoveFontResourceA(font.c_str())) << "no longer in the table";
  EXPECT_TRUE(FileExists(font)) << "the file stays";
}

TEST_F(SystemEntriesTest, PortRemovesAFontOnlyWhileItIsInTheTable) {
  const std::string font =
      RenamedFont(ProgramFolder() + "test_font.ttf", folder_ / "port font.ttf");
  // Preset to true so that the first call must write false for a font that was never added.
  bool removed = true;
  EXPECT_EQ(system_.RemoveFontResourceA(font, removed), Returned);
  EXPECT_FALSE(removed);
  ASSERT_GT(::AddFontResourceA(font.c_str()), 0);
  EXPECT_EQ(system_.RemoveFontResourceA(font, removed), Returned);
  EXPECT_TRUE(removed);
  EXPECT_FALSE(FamilyKnown(kFamily));
  // A third removal after the font has left the table must again report false, not an error.
  EXPECT_EQ(system_.RemoveFontResourceA(font, removed), Returned);
  EXPECT_FALSE(removed);
}

// --- COM servers.

// The registration that a test server deletes when it unregisters.
std::string RegistrationKey(const std::string& server) {
  // The key is named after the file name after the last backslash, so each copied server has its
  // own key. A path without any backslash would give the whole path, since npos + 1 is 0.
  return std::string(test_server::kRegistrations) + "\\" +
         server.substr(server.find_last_of('\\') + 1);
}

void Register(const std::string& server) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, RegistrationKey(server).c_str(), 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ::RegCloseKey(key);
}

bool Registered(const std::string& server) {
  HKEY key = nullptr;
  const bool found = ::RegOpenKeyExA(HKEY_CURRENT_USER, RegistrationKey(server).c_str(), 0,
                                     KEY_READ, &key) == ERROR_SUCCESS;
  // Owns the opened key so that it is closed on every return path.
  const ScopedRegKey owner(key);
  return found;
}

// Each row gives the expected call-log line count, whether the library is still loaded after the
// entry, and whether its registration survives. The faulting rows come first, so the later rows
// show the run goes on.
TEST_F(SystemEntriesTest, ServerEntriesCallTheExportOnceAndTheRunGoesOnAfterAFault) {
  struct Row {
    const char* what;
    std::string file;
    int calls;         // lines in the server's call log
    bool staysLoaded;  // after the entry
    bool registered;   // after the entry
  } rows[] = {
      // First, so that the entries after them show that the run goes on.
      {"export faults", CopyIn("server_faults.dll", "faults.dll"), 1, true, true},
      {"export overflows its stack", CopyIn("server_overflows.dll", "overflows.dll"), 1, true,
       true},
      {"export overflows its stack again", CopyIn("server_overflows.dll", "overflows-again.dll"),
       1, true, true},
      {"export unregisters", CopyIn("server_unregisters.dll", "unregisters.dll"), 1, false, false},
      // The system handles that fault for the server: its export goes on and unregisters.
      {"export probes an unreadable page", CopyIn("server_probes.dll", "probes.dll"), 1, false,
       false},
      {"export fails", CopyIn("server_fails.dll", "fails.dll"), 1, false, true},
      {"no export", CopyIn("faulting_library.dll", "noexport.dll"), 0, true, true},
      {"not a library", folder_ / "text.dll", 0, false, true},
      {"missing", folder_ / "missing.dll", 0, false, true},
  };
  // The "not a library" row needs a real file whose contents are not an image.
  WriteAll(folder_ / "text.dll", "not a library");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // No row's file may be loaded beforehand; otherwise staysLoaded would measure an earlier load
    // rather than the entry.
    ASSERT_EQ(::GetModuleHandleA(row.file.c_str()), nullptr);
    Register(row.file);
    uninstaller::UnregisterActiveXEntry(system_, state_, row.file);
    const std::string log = ReadAll(row.file + ".calls");
    // One line in the log shows the export ran exactly once. Rows with 0 calls expect an empty
    // read.
    EXPECT_EQ(log, std::string(row.calls > 0 ? "DllUnregisterServer\n" : ""));
    EXPECT_EQ(Registered(row.file), row.registered);
    const HMODULE loaded = ::GetModuleHandleA(row.file.c_str());
    EXPECT_EQ(loaded != nullptr, row.staysLoaded);
    // Drops the reference the entry left behind; any remaining reference would keep the file
    // locked.
    if (loaded != nullptr) ::FreeLibrary(loaded);  // so that the folder can go
    ::RegDeleteKeyA(HKEY_CURRENT_USER, RegistrationKey(row.file).c_str());
  }
}

// The server's own DLLs lie beside it, in a folder that is neither the current folder nor the
// program's: the loader must look there.
// The loader finds the folder to search by the path's last backslash: a full path written with
// slashes must lead there too.
TEST_F(SystemEntriesTest, ServerEntryFindsTheDllsBesideTheServer) {
  // Runs once per spelling of the path. Each pass has its own folder and server name, so the
  // second pass cannot reuse anything the first one loaded.
  for (const bool slashes : {false, true}) {
    SCOPED_TRACE(slashes ? "written with slashes" : "written with backslashes");
    const std::string folder = slashes ? "slashes" : "backslashes";
    ASSERT_TRUE(::CreateDirectoryA((folder_ / folder).c_str(), nullptr));
    // The dependency exists in the program folder only under "beside", so the loader can find it
    // only in the server's own folder.
    CopyIn("beside\\server_dependency.dll", folder + "\\server_dependency.dll");
    const std::string server = CopyIn("server_imports.dll", folder + "\\imports-" + folder + ".dll");
    std::string entry = server;
    if (slashes) std::replace(entry.begin(), entry.end(), '\\', '/');
    // The dependency must be unloaded before the entry, which also shows that the first pass freed
    // it along with its server.
    ASSERT_EQ(::GetModuleHandleA("server_dependency.dll"), nullptr);
    Register(server);
    uninstaller::UnregisterActiveXEntry(system_, state_, entry);
    EXPECT_EQ(ReadAll(server + ".calls"), "DllUnregisterServer\n");
    EXPECT_FALSE(Registered(server));
    // The server is freed after a successful unregistration; this differs from the faulting rows
    // above, which stay loaded.
    EXPECT_EQ(::GetModuleHandleA(server.c_str()), nullptr) << "freed after unregistering";
    ::RegDeleteKeyA(HKEY_CURRENT_USER, RegistrationKey(server).c_str());
  }
}

TEST_F(SystemEntriesTest, PortReportsAFaultInTheServersExport) {
  const std::string file = CopyIn("server_faults.dll", "port-faults.dll");
  uninstaller::ModuleHandle module = 0;
  // LoadLibraryA reports success through its return value and the module handle separately, so
  // both are checked.
  ASSERT_EQ(system_.LoadLibraryA(file, module), Returned);
  ASSERT_NE(module, 0u);
  const uninstaller::ProcHandle unregister = system_.GetProcAddress(module, "DllUnregisterServer");
  ASSERT_NE(unregister, 0u);
  std::int32_t result = 12345;
  // A fault inside DllUnregisterServer is caught by the port; result keeps its preset 12345.
  EXPECT_EQ(system_.DllUnregisterServer(unregister, result), Faulted);
  EXPECT_EQ(result, 12345) << "no result from a call that did not return";
  // FreeLibrary still returns normally on the module whose export faulted.
  EXPECT_EQ(system_.FreeLibrary(module), Returned);

  const std::string failing = CopyIn("server_fails.dll", "port-fails.dll");
  ASSERT_EQ(system_.LoadLibraryA(failing, module), Returned);
  EXPECT_EQ(
      system_.DllUnregisterServer(system_.GetProcAddress(module, "DllUnregisterServer"), result),
      Returned);
  // The failing variant returns E_FAIL; the port passes that HRESULT through unchanged as a
  // Returned call.
  EXPECT_EQ(result, static_cast<std::int32_t>(E_FAIL));
  EXPECT_EQ(system_.FreeLibrary(module), Returned);
  EXPECT_EQ(::GetModuleHandleA(failing.c_str()), nullptr);

  // A missing file is an ordinary failure, not a fault: the call returns, and a 0 handle signals
  // that nothing was loaded.
  EXPECT_EQ(system_.LoadLibraryA(folder_ / "missing.dll", module),
            Returned);
  EXPECT_EQ(module, 0u);
}

// --- Type libraries.

std::wstring Wide(const std::string& text) {
  // Passing -1 includes the terminating zero in the length. For "ab" the length is 3, and the
  // resize below trims the string to 2 characters.
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
  wide.resize(wide.size() - 1);
  return wide;
}

// StringFromGUID2 writes the braced form, 38 characters plus a zero, into the 40-character buffer.
// Only hex digits, hyphens and braces appear, so narrowing each character is exact.
std::string RegistryName(const GUID& guid) {
  wchar_t text[40] = {};
  ::StringFromGUID2(guid, text, 40);
  std::string narrow;
  for (const wchar_t* c = text; *c != 0; ++c) narrow += static_cast<char>(*c);
  return "TypeLib\\" + narrow;
}

// RegisterTypeLib writes the version as a "major.minor" subkey in hex; 3 and 7 read the same in
// hex, hence "3.7".
bool IsRegistered(const GUID& guid) {
  HKEY key = nullptr;
  const bool found = ::RegOpenKeyExA(HKEY_CLASSES_ROOT, (RegistryName(guid) + "\\3.7").c_str(), 0,
                                     KEY_READ, &key) == ERROR_SUCCESS;
  const ScopedRegKey owner(key);
  return found;
}

// Writes a type library of version 3.7 with `guid` to `path` and registers it there.
void MakeAndRegisterTypeLibrary(const std::string& path, const GUID& guid) {
  const std::wstring file = Wide(path);
  ICreateTypeLib2* create = nullptr;
  // The system kind follows the pointer size, so the library is registered under the same platform
  // subkey the port later unregisters from.
  const SYSKIND syskind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
  ASSERT_EQ(::CreateTypeLib2(syskind, file.c_str(), &create), S_OK);
  // A mutable string because SetName takes a non-const pointer.
  std::wstring name = L"DunvelloEntryTestLibrary";
  EXPECT_EQ(create->SetGuid(guid), S_OK);
  EXPECT_EQ(create->SetVersion(3, 7), S_OK);
  EXPECT_EQ(create->SetLcid(LOCALE_NEUTRAL), S_OK);
  EXPECT_EQ(create->SetName(&name[0]), S_OK);
  EXPECT_EQ(create->SaveAllChanges(), S_OK);
  create->Release();

  ITypeLib* library = nullptr;
  // REGKIND_NONE loads the library without registering it, so the registration below is the only
  // one and carries this path.
  ASSERT_EQ(::LoadTypeLibEx(file.c_str(), REGKIND_NONE, &library), S_OK);
  std::wstring registered = file;
  EXPECT_EQ(::RegisterTypeLib(library, &registered[0], nullptr), S_OK);
  library->Release();
  ASSERT_TRUE(IsRegistered(guid));
}

TEST_F(SystemEntriesTest, TypeLibraryEntriesUnregisterTheLibraryTheFileHolds) {
  // The two GUIDs differ only in their last byte, so each library has its own registration and
  // removing one leaves the other.
  const GUID plain = {0x5b1c2d3e, 0x4f50, 0x4a6b, {0x8c, 0x9d, 0xae, 0xbf, 0xc0, 0xd1, 0xe2, 0xf3}};
  const GUID accented = {
      0x5b1c2d3e, 0x4f50, 0x4a6b, {0x8c, 0x9d, 0xae, 0xbf, 0xc0, 0xd1, 0xe2, 0xf4}};
  const std::string plainFile = folder_ / "types.tlb";
  // An ANSI path, read in the thread's ANSI code page on its way to LoadTypeLib.
  const std::string accentedFile = folder_ / "biblioth\xE8que des types.tlb";
  MakeAndRegisterTypeLibrary(plainFile, plain);
  MakeAndRegisterTypeLibrary(accentedFile, accented);
  const std::string notALibrary = folder_ / "text.tlb";
  WriteAll(notALibrary, "no type library here");

  // A file that is not a library and a missing file must both leave every registration in place.
  for (const std::string& entry : {notALibrary, folder_ / "missing.tlb"}) {
    uninstaller::UnregisterTypeLibraryEntry(system_, state_, entry);
    EXPECT_TRUE(IsRegistered(plain) && IsRegistered(accented)) << entry;
  }
  // The plain library goes first, so the next check shows that an entry removes only the library
  // its own file holds.
  uninstaller::UnregisterTypeLibraryEntry(system_, state_, plainFile);
  EXPECT_FALSE(IsRegistered(plain));
  EXPECT_TRUE(IsRegistered(accented));
  uninstaller::UnregisterTypeLibraryEntry(system_, state_, accentedFile);
  EXPECT_FALSE(IsRegistered(accented));
  EXPECT_TRUE(FileExists(plainFile) && FileExists(accentedFile)) << "the files stay";
  // The library was given up: its file is no longer held open.
  EXPECT_TRUE(::DeleteFileA(plainFile.c_str()));
}

TEST_F(SystemEntriesTest, PortReadsTheLibrarysAttributes) {
  const GUID guid = {0x5b1c2d3e, 0x4f50, 0x4a6b, {0x8c, 0x9d, 0xae, 0xbf, 0xc0, 0xd1, 0xe2, 0xf5}};
  const std::string file = folder_ / "attributes.tlb";
  MakeAndRegisterTypeLibrary(file, guid);

  // Conversion uses the thread's ANSI code page. The sizes match as long as each byte of the path
  // becomes one UTF-16 unit.
  const std::u16string wide = system_.MultiByteToWideChar(CP_THREAD_ACP, file);
  ASSERT_EQ(wide.size(), file.size());
  uninstaller::TypeLibHandle library = 0;
  // Preset to a failure, so S_OK can only come from the call.
  std::int32_t result = E_FAIL;
  ASSERT_EQ(system_.LoadTypeLib(wide, library, result), Returned);
  ASSERT_EQ(result, S_OK);
  uninstaller::TypeLibAttributes attributes;
  result = E_FAIL;
  ASSERT_EQ(system_.GetLibAttr(library, attributes, result), Returned);
  ASSERT_EQ(result, S_OK);
  // record refers to the attribute block the library handed out; ReleaseTLibAttr gives it back
  // below, before the library itself is released.
  EXPECT_NE(attributes.record, 0u);
  EXPECT_EQ(attributes.guid.data1, guid.Data1);
  EXPECT_EQ(attributes.guid.data2, guid.Data2);
  EXPECT_EQ(attributes.guid.data3, guid.Data3);
  EXPECT_EQ(std::vector<unsigned char>(attributes.guid.data4, attributes.guid.data4 + 8),
            std::vector<unsigned char>(guid.Data4, guid.Data4 + 8));
  EXPECT_EQ(attributes.wMajorVerNum, 3);
  EXPECT_EQ(attributes.wMinorVerNum, 7);
  EXPECT_EQ(attributes.lcid, static_cast<std::uint32_t>(LOCALE_NEUTRAL));
  EXPECT_EQ(attributes.syskind, sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32);
  result = E_FAIL;
  // Unregistering uses the identity read back from the file, not the GUID the test wrote, so this
  // checks the whole path from file to registration.
  EXPECT_EQ(system_.UnRegisterTypeLib(attributes.guid, 3, 7, attributes.lcid, attributes.syskind,
                                      result),
            Returned);
  EXPECT_EQ(result, S_OK);
  EXPECT_FALSE(IsRegistered(guid));
  EXPECT_EQ(system_.ReleaseTLibAttr(library, attributes.record), Returned);
  EXPECT_EQ(system_.ReleaseTypeLib(library), Returned);

  // Preset to a nonzero value, so the port must clear the handle itself when loading fails.
  uninstaller::TypeLibHandle none = 0xBAD;
  EXPECT_EQ(system_.LoadTypeLib(
                system_.MultiByteToWideChar(CP_THREAD_ACP, folder_ / "missing.tlb"), none, result),
            Returned);
  // Failure HRESULTs are negative.
  EXPECT_LT(result, 0);
  EXPECT_EQ(none, 0u);
}

// A type library whose own code faults in every method, as a broken implementation may.
class FaultingTypeLib final : public ITypeLib {
 public:
  // Every method, including AddRef and Release, faults. The object therefore lives on the stack
  // and is never reference-counted.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return Fault(); }
  ULONG STDMETHODCALLTYPE AddRef() override { return Fault(); }
  ULONG STDMETHODCALLTYPE Release() override { return Fault(); }
  UINT STDMETHODCALLTYPE GetTypeInfoCount() override { return Fault(); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, ITypeInfo**) override { return Fault(); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoType(UINT, TYPEKIND*) override { return Fault(); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoOfGuid(REFGUID, ITypeInfo**) override { return Fault(); }
  HRESULT STDMETHODCALLTYPE GetLibAttr(TLIBATTR**) override { return Fault(); }
  HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp**) override { return Fault(); }
  HRESULT STDMETHODCALLTYPE GetDocumentation(INT, BSTR*, BSTR*, DWORD*, BSTR*) override {
    return Fault();
  }
  HRESULT STDMETHODCALLTYPE IsName(LPOLESTR, ULONG, BOOL*) override { return Fault(); }
  HRESULT STDMETHODCALLTYPE FindName(LPOLESTR, ULONG, ITypeInfo**, MEMBERID*, USHORT*) override {
    return Fault();
  }
  void STDMETHODCALLTYPE ReleaseTLibAttr(TLIBATTR*) override { Fault(); }

 private:
  // Writes through a null pointer, so none of the methods ever reaches the return.
  static HRESULT Fault() {
    *static_cast<volatile int*>(nullptr) = 1;
    return E_FAIL;
  }
};

TEST_F(SystemEntriesTest, PortSurvivesATypeLibraryWhoseCodeFaults) {
  FaultingTypeLib library;
  // The object's interface pointer is passed as the handle, so the port calls straight into these
  // faulting methods.
  const auto handle =
      reinterpret_cast<uninstaller::TypeLibHandle>(static_cast<ITypeLib*>(&library));
  uninstaller::TypeLibAttributes attributes;
  std::int32_t result = 12345;
  EXPECT_EQ(system_.GetLibAttr(handle, attributes, result), Faulted);
  EXPECT_EQ(result, 12345) << "no result from a call that did not return";
  // The attribute record stays 0 when the call faults, so nothing is left to release.
  EXPECT_EQ(attributes.record, 0u);
  // Any record value serves here, because the method faults before looking at it.
  EXPECT_EQ(system_.ReleaseTLibAttr(handle, 0x1000), Faulted);
  EXPECT_EQ(system_.ReleaseTypeLib(handle), Faulted);
}

// --- INI values.

TEST_F(SystemEntriesTest, IniEntriesDeleteOneKeyOfOneSection) {
  // Entries take the form file*?section*?key. The second section has a key with the same letters
  // in lower case, to show that only the named section is touched.
  const std::string ini = folder_ / "app.ini";
  const std::string before = "[Settings]\r\nPath=C:\\App\r\nKeep=1\r\n[Other]\r\npath=x\r\n";
  WriteAll(ini, before);
  const std::string missing = folder_ / "missing.ini";

  // Entries that change nothing: the file keeps every byte.
  for (const std::string& entry :
       {ini + "*?Settings*?Absent", ini + "*?Absent*?Path", ini + "*?Settings*?",
        ini + "*?Settings*?Keep*?x", missing + "*?Settings*?Keep"}) {
    SCOPED_TRACE(entry);
    // An absent key, an absent section, an empty key, an extra fourth field and a missing file
    // must each leave the INI file byte for byte as it was, and must not create the missing file.
    uninstaller::DeleteIniValueEntry(system_, state_, entry);
    EXPECT_EQ(ReadAll(ini), before);
    EXPECT_FALSE(FileExists(missing));
  }

  // Section and key are matched without regard to case, so "settings" and "PATH" reach [Settings]
  // Path, while [Other] path stays.
  uninstaller::DeleteIniValueEntry(system_, state_, ini + "*?settings*?PATH");
  char value[64] = {};
  ::GetPrivateProfileStringA("Settings", "Path", "gone", value, sizeof value, ini.c_str());
  EXPECT_STREQ(value, "gone");
  ::GetPrivateProfileStringA("Settings", "Keep", "gone", value, sizeof value, ini.c_str());
  EXPECT_STREQ(value, "1");
  ::GetPrivateProfileStringA("Other", "path", "gone", value, sizeof value, ini.c_str());
  EXPECT_STREQ(value, "x");
  EXPECT_EQ(ReadAll(ini).find("Path=C:\\App"), std::string::npos) << "written to the file";
}

TEST_F(SystemEntriesTest, PortSurvivesAFaultInsideTheProfileFunctions) {
  const std::string ini = folder_ / "fault.ini";
  WriteAll(ini, "[S]\r\na=1\r\n");
  // A committed page with no access: any read of it faults.
  char* page = static_cast<char*>(
      ::VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS));
  ASSERT_NE(page, nullptr);
  // The system reads the section's or the key's name where nothing can be read.
  bool written = true;
  // Passing the page as the section name makes the profile function read unreadable memory; the
  // port reports that as Faulted instead of crashing.
  EXPECT_EQ(system_.WritePrivateProfileStringA(page, "a", nullptr, ini, written), Faulted);
  std::string text = "before";
  EXPECT_EQ(system_.GetPrivateProfileStringA("S", page, "", 64, ini, text), Faulted);
  EXPECT_EQ(text, "before") << "nothing from a call that did not return";
  ::VirtualFree(page, 0, MEM_RELEASE);
  // The faulting calls wrote nothing, and the port still works for ordinary calls afterwards.
  EXPECT_EQ(ReadAll(ini), "[S]\r\na=1\r\n");
  EXPECT_EQ(system_.GetPrivateProfileStringA("S", "a", "", 64, ini, text), Returned);
  EXPECT_EQ(text, "1");
}

TEST_F(SystemEntriesTest, PortWritesProfileStringsWithNullsAsNulls) {
  const std::string ini = folder_ / "port.ini";
  WriteAll(ini, "[S]\r\na=1\r\nb=2\r\n");
  bool written = false;
  // Writing a key that does not exist adds it to the section.
  EXPECT_EQ(system_.WritePrivateProfileStringA("S", "c", "3", ini, written), Returned);
  EXPECT_TRUE(written);
  written = false;
  // A null value is passed through as null, which deletes the key.
  EXPECT_EQ(system_.WritePrivateProfileStringA("S", "a", nullptr, ini, written), Returned);
  EXPECT_TRUE(written) << "deletes the key";
  system_.WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini, written);  // flush
  // After the flush, the file on disk holds both changes and the untouched key b.
  const std::string after = ReadAll(ini);
  EXPECT_EQ(after.find("a=1"), std::string::npos) << after;
  EXPECT_NE(after.find("b=2"), std::string::npos) << after;
  EXPECT_NE(after.find("c=3"), std::string::npos) << after;
}

}  // namespace
