/*
 * Builds the program's web addresses by appending fixed paths to build-time bases. It also holds
 * the fixed tables of guest-play labels and picture links, as function-local statics built once on
 * first use and returned by reference.
 */
#include "web_addresses.h"

#include "tips_window_settings.h"

namespace tips_window {

std::string SiteAddress(std::string_view path) { return std::string(kSiteBase).append(path); }

std::string ScoresAddress(std::string_view path) { return std::string(kScoresBase).append(path); }

std::string GuestPlayPath(int gameNumber) {
  // For game 221 this gives "/cwguestlogin.do?bankId=675&gameId=221".
  return "/cwguestlogin.do?bankId=" + std::to_string(kGuestPlayBankId) +
         "&gameId=" + std::to_string(gameNumber);
}

std::string GuestPlayAddress(int gameNumber) {
  return std::string(kGameBase).append(GuestPlayPath(gameNumber));
}

const std::vector<GuestPlayGame>& GuestPlayGames() {
  static const std::vector<GuestPlayGame> games = {
      {"Label6", "House of Fun", 221},  {"Label7", "Under the Bed", 308},
      {"Label8", "Barbary Coast", 194}, {"Label9", "Viking Age", 228},
      {"Label10", "Madder Scientist", 247},
  };
  return games;
}

const std::vector<PictureLink>& PictureLinks() {
  // Entries are grouped by tab, not ordered by picture name.
  static const std::vector<PictureLink> links = {
      {"Image1", 0, "Image1_Click", "/impressive-olympic-figures/"},
      {"Image3", 0, "Image3_Click", "/top-football-matches/"},
      {"Image4", 0, "Image4_Click", "/beautiful-women-in-sports/"},
      {"Image9", 1, "Image9_Click", "/cycling/"},
      {"Image11", 1, "Image11_Click", "/ski/"},
      {"Image12", 1, "Image12_Click", "/basketball/"},
      {"Image15", 1, "Image15_Click", "/tennis/"},
      {"Image14", 1, "Image14_Click", "/football/"},
      {"Image13", 1, "Image13_Click", "/cricket/"},
      {"Image10", 2, "Image10_Click", "/"},
  };
  return links;
}

std::u16string Widen(std::string_view text) {
  std::u16string wide;
  wide.reserve(text.size());
  // Each byte maps to the code unit of the same value, so a byte above 127 becomes the Latin-1
  // character of that value; for example, 0xE9 becomes U+00E9.
  for (char c : text) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return wide;
}

}  // namespace tips_window
