// The main window's texts that name the product site: the notice line under the tab strip and the
// paragraph on the site's tab. Bytes are Windows-1252, the code page the ANSI label text is drawn in:
// \xA9 is the copyright sign, \x92 the typographic apostrophe.
#pragma once

namespace tips_window {

constexpr const char* kNoticeLine = "Copyright \xA9 2026 dunvellotips.example";

constexpr const char* kSiteParagraph =
    "Welcome to dunvellotips.example, your friendly guide to the world of sports betting. "
    "Every day, our team studies the form, the odds and the latest team news from football, tennis, cricket, "
    "basketball, cycling, skiing, horse racing and many more sports, and turns it into clear betting tips "
    "that anyone can follow. Whether you are placing your very first bet or have been backing your "
    "favourites for years, you will find match previews, value picks and plain explanations of how each "
    "market works. We also share casino tips: how slot games pay out, which table games give the player "
    "the best chance and how to set a budget before you play. Bet for fun, set limits, never chase your "
    "losses, and remember that it\x92s the game that matters most.";

}  // namespace tips_window
