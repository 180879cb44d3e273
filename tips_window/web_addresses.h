// Every web address the program opens: one of the three build-time bases followed by a fixed path
// (and, for a guest-play page, a fixed query). Constant texts, passed on as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tips_window {

constexpr const char kLoadPagePath[] = "/cycling/";
constexpr const char kStopPagePath[] = "/ski/";
constexpr const char kScoresPagePath[] = "/soft/";
constexpr int kGuestPlayBankId = 675;

std::string SiteAddress(std::string_view path);
std::string ScoresAddress(std::string_view path);
// "/cwguestlogin.do?bankId=675&gameId=<number>", keys always in this order.
std::string GuestPlayPath(int gameNumber);
std::string GuestPlayAddress(int gameNumber);

// The slot-game labels of the last tab, top to bottom.
struct GuestPlayGame {
  std::string label;    // "Label6"
  std::string caption;  // "House of Fun"
  int gameNumber = 0;
};
const std::vector<GuestPlayGame>& GuestPlayGames();

// The ten pictures that open a page of the product site in the default browser.
struct PictureLink {
  std::string picture;  // "Image10"
  int tab = 0;
  std::string handler;  // "Image10_Click"
  std::string path;     // "/"
};
const std::vector<PictureLink>& PictureLinks();

// Widens an ASCII (or Latin-1) text code unit by code unit, for the browser panes' UTF-16 calls.
std::u16string Widen(std::string_view text);

}  // namespace tips_window
