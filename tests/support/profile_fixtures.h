// Small uninstall-script fixtures, shared by the native tests and by the test under Wine that holds
// the fake profile reader against the platform's.
#pragma once

#include <string>
#include <vector>

namespace fake {

struct ProfileFixture {
  std::string name;
  std::string content;
  std::vector<std::string> sections;  // sections to ask for, absent ones and other letter cases included
  std::vector<std::string> keys;      // keys to ask for in each of them
};

std::vector<ProfileFixture> ProfileFixtures();

// A Files section whose key names take more than 16384 bytes: `count` keys "Entry00000", "Entry00001", ...
std::string ManyKeysScript(int count);

}  // namespace fake
