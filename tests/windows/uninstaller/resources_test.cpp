// What Uninstall.exe carries, read the way Windows reads it: the version information, the
// application manifest and the icon.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The built program, as a path that Wine maps to the Unix file.
std::string ProgramPath() {
  // UNINSTALL_EXE must expand to a string literal, because adjacent-literal concatenation is what
  // joins it to the "Z:" prefix.
  std::string path = "Z:" UNINSTALL_EXE;
  // Unix separators become backslashes, so a value such as "Z:/build/Uninstall.exe" reads as
  // "Z:\build\Uninstall.exe".
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

class ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mapping as a data file and image resource makes the resources readable without running any
    // of the program's code. The same handle serves FindResourceA and, in the icon test,
    // LoadImageA.
    module_ = ::LoadLibraryExA(ProgramPath().c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << ProgramPath();
  }
  void TearDown() override { ::FreeLibrary(module_); }

  // Returns the raw bytes of one resource, or an empty string when it is absent; callers reject
  // that case with their emptiness or size checks. LockResource points into the mapped image, so
  // nothing is freed here, and the bytes are copied out while module_ stays loaded.
  std::string Resource(LPCSTR name, LPCSTR type) {
    const HRSRC found = ::FindResourceA(module_, name, type);
    if (found == nullptr) return {};
    const auto* data = static_cast<const char*>(::LockResource(::LoadResource(module_, found)));
    return std::string(data, ::SizeofResource(module_, found));
  }

  HMODULE module_ = nullptr;
};

TEST_F(ProgramResources, VersionInformation) {
  const std::string path = ProgramPath();
  DWORD ignored = 0;
  // The size is 0 when the file has no version block, and the assertion stops the test there,
  // before any query reads the buffer.
  const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(::GetFileVersionInfoA(path.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00050006u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00050006u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(fixed->dwFileFlags, 0u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  WORD* translation = nullptr;
  ASSERT_TRUE(::VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
  // Four bytes hold exactly one language and code-page pair. 1049 is 0x0419 and 1251 is 0x04E3,
  // the two halves of the key "041904E3" used for the string lookups below.
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 1049);
  EXPECT_EQ(translation[1], 1251);

  const struct {
    const char* name;
    const char* value;  // null: any web address under the .example domain
  } strings[] = {
      {"FileDescription", "Ostrum Uninstaller"}, {"FileVersion", "5.6.0.0"},
      {"ProductVersion", "5.6"}, {"Comments", nullptr}, {"CompanyName", ""}, {"InternalName", ""},
      {"LegalCopyright", ""}, {"LegalTrademarks", ""}, {"OriginalFilename", ""}, {"ProductName", ""},
  };
  for (const auto& expected : strings) {
    SCOPED_TRACE(expected.name);
    char* value = nullptr;
    const std::string key = std::string("\\StringFileInfo\\041904E3\\") + expected.name;
    ASSERT_TRUE(::VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length));
    // An empty value can come back with length 0. The pointer is then not read and the text stays
    // empty, which is what the rows with "" expect.
    const std::string text = length > 0 ? std::string(value) : std::string();
    if (expected.value != nullptr) {
      EXPECT_EQ(text, expected.value);
    } else {
      EXPECT_EQ(text.rfind("https://", 0), 0u) << text;
      EXPECT_NE(text.find(".example/"), std::string::npos) << text;
    }
  }
}

TEST_F(ProgramResources, ManifestAsksForAdministratorAndCommonControls) {
  // Type 24 is RT_MANIFEST, and ID 1 is the manifest the loader applies to a program.
  const std::string manifest = Resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  ASSERT_FALSE(manifest.empty());
  for (const char* part :
       {"name=\"UAC_Elevation_Prompt\"", "level=\"requireAdministrator\"", "uiAccess=\"false\"",
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        "publicKeyToken=\"6595b64144ccf1df\""}) {
    // Each fragment is found as plain text, so the Common-Controls name and version must sit side
    // by side, separated by one space.
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
  // Windows 8.1, Vista, 7 and 8, in this order, and no other system.
  std::vector<std::string> systems;
  for (std::size_t at = manifest.find("supportedOS Id=\""); at != std::string::npos;
       at = manifest.find("supportedOS Id=\"", at + 1)) {
    // 16 is the length of supportedOS Id=", so the substring starts at the opening brace. 38
    // covers a braced GUID: 36 characters plus 2 braces.
    systems.push_back(manifest.substr(at + 16, 38));
  }
  EXPECT_EQ(systems, (std::vector<std::string>{"{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
                                               "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
                                               "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
                                               "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"}));
}

TEST_F(ProgramResources, IconHasFourImages) {
#pragma pack(push, 2)
  // With packing at 2, GroupEntry is 14 bytes and GroupHeader is 6, as in the icon-group resource
  // layout. Default alignment would pad GroupEntry to 16 bytes and fail the size check.
  struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
  };
  struct GroupHeader {
    WORD reserved, type, count;
  };
#pragma pack(pop)
  const std::string group = Resource("MAINICON", MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
  ASSERT_GE(group.size(), sizeof(GroupHeader));
  const auto* header = reinterpret_cast<const GroupHeader*>(group.data());
  ASSERT_EQ(header->count, 4);
  // Four entries give 6 + 4 × 14 = 62 bytes. Checking this before the cast keeps the loop inside
  // the resource.
  ASSERT_EQ(group.size(), sizeof(GroupHeader) + 4 * sizeof(GroupEntry));
  const auto* entries = reinterpret_cast<const GroupEntry*>(group.data() + sizeof(GroupHeader));
  // A set compares the images regardless of their order in the group, and a repeated entry would
  // leave it with fewer than four.
  std::set<std::tuple<int, int, int>> images;
  for (int i = 0; i < header->count; ++i) {
    images.insert({entries[i].width, entries[i].height, entries[i].bitCount});
  }
  EXPECT_EQ(images, (std::set<std::tuple<int, int, int>>{
                        {16, 16, 4}, {16, 16, 8}, {32, 32, 4}, {32, 32, 8}}));
  // Loading a 16×16 image goes through the group to an actual icon image, so it shows the images
  // are readable, not just listed.
  EXPECT_NE(::LoadImageA(module_, "MAINICON", IMAGE_ICON, 16, 16, 0), nullptr);
}

}  // namespace
