// What the test COM servers and the tests that load them agree on.
#pragma once

namespace test_server {

// Below HKEY_CURRENT_USER: one key per registered test server, named after its file.
constexpr char kRegistrations[] = "Software\\Dunvello Test Servers";

}  // namespace test_server
