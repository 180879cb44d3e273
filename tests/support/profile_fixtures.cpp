/*
 * Builds the named uninstall-script fixtures declared in the header. Each one is the text of an
 * INI-style profile plus the sections and keys a test should ask for in it. A private helper joins
 * a list of lines with a chosen line ending, so CRLF, LF-only and CR-only files all come from the
 * same kind of list. ManyKeysScript generates a large Files section in a loop. Each fixture
 * targets one edge of profile parsing: quoting and padding, repeated keys and sections, comments
 * and malformed lines, empty key names, line endings, long values, and key listings that outgrow a
 * buffer.
 */
#include "profile_fixtures.h"

#include <cstdio>

namespace fake {

namespace {

// Appends the ending after every line, the last one included, so non-empty output always ends with
// a line break; an empty list gives an empty string.
std::string WithLineEnd(const std::vector<std::string>& lines, const std::string& end) {
  std::string out;
  for (const std::string& line : lines) out += line + end;
  return out;
}

}  // namespace

std::string ManyKeysScript(int count) {
  // Admin comes before the Files section and the Folders section after it, so lookups on both
  // sides of the large section can be checked.
  std::string out = "[General]\r\nAdmin=0\r\n[Files]\r\n";
  // Each generated line is 33 characters for i below 100000, for example
  // Entry00007=C:\App\file00007.dat followed by CRLF, so 64 bytes leaves room even for wider
  // numbers; a count of zero or less adds no entries.
  char line[64];
  for (int i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, "Entry%05d=C:\\App\\file%05d.dat\r\n", i, i);
    out += line;
  }
  // Folders comes last so that reading "last" shows the parser got through the whole Files
  // section.
  out += "[Folders]\r\nlast=C:\\App\r\n";
  return out;
}

std::vector<ProfileFixture> ProfileFixtures() {
  std::vector<ProfileFixture> fixtures;

  // Every key is asked for in every listed section, so the lower-case "single", the upper-case
  // "GENERAL" and the absent names also exercise case handling and missing lookups.
  fixtures.push_back({"quotes_and_blanks",
                      WithLineEnd({"[General]",
                                   "Single='a b'",
                                   "Double=\"c d\"",
                                   "Padded =   spaced value   ",
                                   "QuotedPadded =  '  inner  '  ",
                                   "Mismatched='e\"",
                                   "LoneQuote=\"",
                                   "Empty=",
                                   "EmptyQuotes=\"\"",
                                   "Inner=a \"b\" c",
                                   "Tabbed=\tx\t",
                                   "[Messages]",
                                   "0=Caption %n stays",
                                   "1=Line one%nLine two"},
                                  "\r\n"),
                      {"General", "GENERAL", "Messages", "Missing"},
                      {"Single", "Double", "Padded", "QuotedPadded", "Mismatched", "LoneQuote", "Empty",
                       "EmptyQuotes", "Inner", "Tabbed", "0", "1", "single", "Absent"}});

  // Uses LF-only endings. Admin and a each appear twice with different values, [general] reopens
  // General in lower case, and a second [Files] adds c.
  fixtures.push_back({"duplicates",
                      WithLineEnd({"[General]", "Admin=0", "Admin=1", "[Files]", "a=X", "b=Y", "a=Z",
                                   "[general]", "SilentMode=1", "[Files]", "c=W"},
                                  "\n"),
                      {"General", "Files"},
                      {"Admin", "SilentMode", "a", "b", "c"}});

  // The queries include the comment-looking names "; k" and "# hash", plus padded forms of names,
  // to find out whether such lines count as keys and whether names are trimmed.
  fixtures.push_back({"comments_and_junk",
                      WithLineEnd({"; leading comment", "[Files]", "; k=v", "# hash=1", "first=1",
                                   "a line without equals", "  indented = yes", "spaced key = 2",
                                   "[Empty]", "[ Blanks ]", "x=1"},
                                  "\r\n"),
                      {"Files", "Empty", "Blanks", " Blanks "},
                      {"; k", "# hash", "first", " first ", "a line without equals", "indented", "spaced key",
                       "x"}});

  // Lines whose key name is empty or blank: the platform lists each as an empty name, and a list
  // that starts with one reads as no list at all.
  fixtures.push_back({"empty_names",
                      WithLineEnd({"[Files]", "a=C:\\a.txt", "=x", "b=C:\\b.txt", "  =y", "c=C:\\c.txt",
                                   "\t=z", "[Leading]", "=x", "k=1", "[Only]", "=only", "[Last]",
                                   "k=1", "="},
                                  "\r\n"),
                      {"Files", "Leading", "Only", "Last"},
                      {"", " ", "a", "b", "c", "k"}});

  // A lone CR separates the lines.
  fixtures.push_back({"cr_only",
                      WithLineEnd({"[General]", "SilentMode=1", "[Files]", "one=C:\\a.txt",
                                   "two=C:\\b.txt"},
                                  "\r"),
                      {"General", "Files"},
                      {"SilentMode", "one", "two"}});

  // These lengths straddle 2048. The quoted q2046 value is 2048 characters counting its two
  // quotes, and q2047 is 2049. The y and z fills show which value was read if one is cut short or
  // mixed up.
  const std::string x2046(2046, 'x');
  const std::string x2047(2047, 'x');
  const std::string x2048(2048, 'y');
  const std::string x3000(3000, 'z');
  fixtures.push_back({"long_values",
                      WithLineEnd({"[Messages]", "v2047=" + x2047, "v2048=" + x2048, "v3000=" + x3000,
                                   "q2046='" + x2046 + "'", "q2047='" + x2047 + "'",
                                   "q3000=\"" + x3000 + "\"", "after=ok"},
                                  "\r\n"),
                      {"Messages"},
                      {"v2047", "v2048", "v3000", "q2046", "q2047", "q3000", "after"}});

  // 2000 names of 10 characters plus a terminator each come to 22000 bytes, past 16384; the first
  // and last entries are both queried.
  fixtures.push_back({"many_keys", ManyKeysScript(2000), {"General", "Files", "Folders"},
                      {"Admin", "Entry00000", "Entry01999", "last"}});
  return fixtures;
}

}  // namespace fake
