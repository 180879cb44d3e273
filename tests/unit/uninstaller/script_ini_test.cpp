/*
 * Tests the uninstaller's script reading: the integer parser, `%n` expansion, splitting of
 * null-separated key lists, and `ScriptIni` reads against a fake file system. The `ScriptIniTest`
 * fixture writes text into one fixed fake path and opens a `ScriptIni` on it. Reads go back to
 * that file, so rewriting the map between reads changes what later reads return. Table-driven
 * cases wrap each check in `SCOPED_TRACE` so a failure names its input.
 */
#include "script_ini.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_system.h"
#include "profile_fixtures.h"

namespace uninstaller {
namespace {

// `value` is checked only when `parses` is true.
struct IntegerCase {
  const char* text;
  bool parses;
  std::int32_t value;
};

// Accepted forms are optional leading spaces, one sign, then decimal or hex with a 0x, $ or x
// prefix. Hex wraps to 32 bits, so "0xFFFFFFFF" is -1 and "-$FFFFFFFF" negates -1 to 1. Decimal
// must fit int32. Trailing spaces, tabs, missing digits and a second sign fail.
TEST(ParseScriptInteger, AcceptsTheScriptNumberForms) {
  const IntegerCase cases[] = {
      {"1", true, 1},
      {"-1", true, -1},
      {"2", true, 2},
      {"+7", true, 7},
      {"0", true, 0},
      {"-0", true, 0},
      {"  12", true, 12},
      {"0x10", true, 16},
      {"0X1", true, 1},
      {"$1", true, 1},
      {"x1", true, 1},
      {"X1f", true, 31},
      {"0x0", true, 0},
      {"$0", true, 0},
      {"0xFFFFFFFF", true, -1},
      {"$80000000", true, INT32_MIN},
      {"-$FFFFFFFF", true, 1},
      {"0x000000001", true, 1},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"0000000000042", true, 42},
      {"", false, 0},
      {" ", false, 0},
      {"yes", false, 0},
      {"true", false, 0},
      {"1a", false, 0},
      {"0x", false, 0},
      {"$", false, 0},
      {"-", false, 0},
      {"+-1", false, 0},
      {"0x1G", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"0x100000000", false, 0},
      {"1 ", false, 0},
      {"\t1", false, 0},
      {"1.0", false, 0},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    // The seed is non-zero, so a parser that leaves `value` untouched cannot pass a case expecting
    // 0.
    std::int32_t value = 12345;
    EXPECT_EQ(ParseScriptInteger(c.text, value), c.parses);
    if (c.parses) {
      EXPECT_EQ(value, c.value);
    }
  }
}

struct ExpandCase {
  const char* text;
  const char* expanded;
};

// In "%%n" the first % stays literal and the second pairs with n. A lone % or "%x" is kept as is,
// and N works like n.
TEST(ExpandLineBreaks, ReplacesEveryPercentNOnce) {
  const ExpandCase cases[] = {
      {"", ""},
      {"no breaks here", "no breaks here"},
      {"one%ntwo", "one\r\ntwo"},
      {"one%Ntwo", "one\r\ntwo"},
      {"%n", "\r\n"},
      {"%%n", "%\r\n"},
      {"%n%n", "\r\n\r\n"},
      {"100%", "100%"},
      {"%x%n%", "%x\r\n%"},
      {"Done.%n%nVisit us?", "Done.\r\n\r\nVisit us?"},
  };
  for (const ExpandCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ExpandLineBreaks(c.text), c.expanded);
  }
}

// The buffer mimics the platform's key list: names end in a null byte. Doubled nulls are empty
// names that are skipped, not the end of the list. A last name with no terminator, as in "a\0b",
// is still kept.
TEST(SplitKeyList, KeepsOrderAndDuplicatesAndSkipsEmptyNames) {
  const struct {
    std::string buffer;
    std::vector<std::string> names;
  } rows[] = {
      {std::string("a\0b\0a\0", 6), {"a", "b", "a"}},
      {std::string("a\0b", 3), {"a", "b"}},  // cut short by the platform
      {"", {}},
      // A line "=x" lists an empty name; the names after it are still listed.
      {std::string("a\0\0b\0\0c\0", 8), {"a", "b", "c"}},
      {std::string("a\0\0\0b\0", 6), {"a", "b"}},
      {std::string("\0a\0", 3), {"a"}},
      {std::string("\0\0", 2), {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.buffer));
    EXPECT_EQ(SplitKeyList(row.buffer), row.names);
  }
}

class ScriptIniTest : public ::testing::Test {
 protected:
  // Each call overwrites the fake file, so the returned `ScriptIni` reads the latest content.
  ScriptIni Open(const std::string& content) {
    system_.files["C:\\App\\Uninstall.ini"] = content;
    return ScriptIni(system_, "C:\\App\\Uninstall.ini");
  }
  // An unknown name fails the test but returns empty text, so the test goes on against an empty
  // script.
  static std::string Fixture(const std::string& name) {
    for (const fake::ProfileFixture& f : fake::ProfileFixtures()) {
      if (f.name == name) return f.content;
    }
    ADD_FAILURE() << "no fixture " << name;
    return {};
  }
  fake::FakeSystem system_;
};

TEST_F(ScriptIniTest, ReadsValuesByThePlatformRules) {
  const ScriptIni ini = Open(Fixture("quotes_and_blanks"));
  struct Case {
    const char* key;
    const char* defaultValue;
    const char* expected;
  } cases[] = {
      {"Single", "", "a b"},
      {"Double", "", "c d"},
      {"Padded", "", "spaced value"},
      {"QuotedPadded", "", "  inner  "},
      {"Inner", "", "a \"b\" c"},
      {"Empty", "fallback", ""},
      {"EmptyQuotes", "fallback", ""},
      {"single", "", "a b"},
      {"Absent", "fallback", "fallback"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Key lookup ignores case ("single"). Outer spaces are trimmed, then one pair of matching
    // quotes is stripped, so spaces inside the quotes survive. An empty value is returned as
    // empty, not as the default.
    EXPECT_EQ(ini.ReadString("General", c.key, c.defaultValue), c.expected);
  }
  // Reading does not expand line breaks; that is for message texts just before they are shown.
  EXPECT_EQ(ini.ReadString("Messages", "1", ""), "Line one%nLine two");
}

// Values longer than 2047 characters are cut to 2047, and the key after a long one still reads
// normally.
TEST_F(ScriptIniTest, CutsALongValueAfter2047Characters) {
  const ScriptIni ini = Open(Fixture("long_values"));
  EXPECT_EQ(ini.ReadString("Messages", "v2047", ""), std::string(2047, 'x'));
  EXPECT_EQ(ini.ReadString("Messages", "v3000", ""), std::string(2047, 'z'));
  EXPECT_EQ(ini.ReadString("Messages", "after", ""), "ok");
}

// A value that parses as an integer gives true when non-zero. Empty, unparsable or overflowing
// text gives the default, e.g. "yes" and "2147483648". Quotes are stripped before parsing, so "'
// 1'" parses (leading space allowed) while "'1 '" fails (trailing space).
TEST_F(ScriptIniTest, BooleansFallBackToTheKeysDefault) {
  struct Case {
    const char* value;  // null: key absent
    bool defaultValue;
    bool expected;
  } cases[] = {
      {"1", false, true},   {"-1", false, true},  {"0x10", false, true}, {"$1", false, true},
      {"0", true, false},   {"0x0", true, false}, {"-0", true, false},   {"", true, true},
      {"", false, false},   {"yes", true, true},  {"yes", false, false}, {"2147483648", false, false},
      {"0xFFFFFFFF", false, true},                {nullptr, true, true}, {nullptr, false, false},
      {"' 1'", false, true},     {"'1 '", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value ? c.value : "<absent>") + (c.defaultValue ? " / true" : " / false"));
    // A null value writes the section header with no key line.
    const ScriptIni ini = Open(c.value ? std::string("[General]\r\nKey=") + c.value + "\r\n" : "[General]\r\n");
    EXPECT_EQ(ini.ReadBool("General", "Key", c.defaultValue), c.expected);
  }
}

TEST_F(ScriptIniTest, DuplicateKeysReadTheFirstLine) {
  const ScriptIni ini = Open(Fixture("duplicates"));
  EXPECT_FALSE(ini.ReadBool("General", "Admin", true));
  // Only the first of two sections of one name is read.
  EXPECT_FALSE(ini.ReadBool("General", "SilentMode", false));

  std::vector<std::string> keys;
  ini.ReadSection("Files", keys);
  ASSERT_EQ(keys, (std::vector<std::string>{"a", "b", "a"}));
  std::vector<std::string> values;
  for (const std::string& k : keys) values.push_back(ini.ReadString("Files", k, ""));
  EXPECT_EQ(values, (std::vector<std::string>{"X", "Y", "X"}));
}

TEST_F(ScriptIniTest, ALineWithAnEmptyKeyNameEndsNoSection) {
  const ScriptIni ini = Open(Fixture("empty_names"));
  std::vector<std::string> keys;
  ini.ReadSection("Files", keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ScriptIniTest, ReadSectionOfMissingOrEmptySectionIsEmpty) {
  const ScriptIni ini = Open(Fixture("comments_and_junk"));
  std::vector<std::string> keys{"stale"};
  ini.ReadSection("Empty", keys);
  EXPECT_TRUE(keys.empty());
  ini.ReadSection("Absent", keys);
  EXPECT_TRUE(keys.empty());
}

// 2000 names at 11 bytes each is 22000 bytes, past 16384. The list can only be complete if the
// reader retries with a larger buffer.
TEST_F(ScriptIniTest, ReadSectionListsEveryKeyOfAHugeSection) {
  const int count = 2000;  // 11 bytes a name: well past the first 16384-byte buffer
  const ScriptIni ini = Open(fake::ManyKeysScript(count));
  std::vector<std::string> keys;
  ini.ReadSection("Files", keys);
  ASSERT_EQ(keys.size(), static_cast<std::size_t>(count));
  EXPECT_EQ(keys.front(), "Entry00000");
  EXPECT_EQ(keys.back(), "Entry01999");
  EXPECT_EQ(ini.ReadString("Files", keys.back(), ""), "C:\\App\\file01999.dat");
}

// `ini` is read twice with the file rewritten in between. The second result matching the new
// content shows nothing was kept from the first read.
TEST_F(ScriptIniTest, EveryReadGoesToTheFile) {
  ScriptIni ini = Open("[General]\r\nx64=0\r\n");
  EXPECT_FALSE(ini.ReadBool("General", "x64", true));
  system_.files["C:\\App\\Uninstall.ini"] = "[General]\r\nx64=1\r\n";
  EXPECT_TRUE(ini.ReadBool("General", "x64", false));
}

}  // namespace
}  // namespace uninstaller
