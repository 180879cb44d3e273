#include "dunvello_form.h"

#include <stdexcept>
#include <string>

#include "web_addresses.h"

namespace tips_window {

void DunvelloForm::Form_Load() {
  CheckCall(WebBrowser3.Navigate(Widen(SiteAddress(kLoadPagePath))), "WebBrowser3.Navigate");
}

void DunvelloForm::Timer1_Timer() {
  // Off first, so the handler runs once in a run, whatever the scores page does.
  CheckCall(Timer1.put_Enabled(false), "Timer1.Enabled");
  // Silent before the navigation, so that the first load is already silent.
  CheckCall(WebBrowser2.put_Silent(true), "WebBrowser2.Silent");
  CheckCall(WebBrowser2.Navigate(Widen(ScoresAddress(kScoresPagePath))), "WebBrowser2.Navigate");
}

void DunvelloForm::Command1_Click() {
  CheckCall(WebBrowser3.Stop(), "WebBrowser3.Stop");
  CheckCall(WebBrowser3.Navigate(Widen(SiteAddress(kStopPagePath))), "WebBrowser3.Navigate");
}

void DunvelloForm::PlayGuestGame(const char* label) {
  for (const GuestPlayGame& game : GuestPlayGames()) {
    if (game.label == label) {
      CheckCall(WebBrowser3.Navigate(Widen(GuestPlayAddress(game.gameNumber))), "WebBrowser3.Navigate");
      return;
    }
  }
  throw std::logic_error(std::string("no slot game for ") + label);
}

void DunvelloForm::Label6_Click() { PlayGuestGame("Label6"); }
void DunvelloForm::Label7_Click() { PlayGuestGame("Label7"); }
void DunvelloForm::Label8_Click() { PlayGuestGame("Label8"); }
void DunvelloForm::Label9_Click() { PlayGuestGame("Label9"); }
void DunvelloForm::Label10_Click() { PlayGuestGame("Label10"); }

void DunvelloForm::OpenSitePage(const char* picture) {
  for (const PictureLink& link : PictureLinks()) {
    if (link.picture != picture) continue;
    // The call's own copies of its texts; the empty ones are present strings, not null pointers.
    const std::string verb = "open";
    const std::string file = SiteAddress(link.path);
    const std::string parameters;
    const std::string directory;
    ShellExecuteArgs args;
    args.owner = 0;
    args.verb = verb.c_str();
    args.file = file.c_str();
    args.parameters = parameters.c_str();
    args.directory = directory.c_str();
    args.showCommand = kSwShowNoActivate;
    // What the shell makes of the address is its own affair: the result is not looked at.
    shell_.Call(args);
    return;
  }
  throw std::logic_error(std::string("no site page for ") + picture);
}

void DunvelloForm::Image1_Click() { OpenSitePage("Image1"); }
void DunvelloForm::Image3_Click() { OpenSitePage("Image3"); }
void DunvelloForm::Image4_Click() { OpenSitePage("Image4"); }
void DunvelloForm::Image9_Click() { OpenSitePage("Image9"); }
void DunvelloForm::Image10_Click() { OpenSitePage("Image10"); }
void DunvelloForm::Image11_Click() { OpenSitePage("Image11"); }
void DunvelloForm::Image12_Click() { OpenSitePage("Image12"); }
void DunvelloForm::Image13_Click() { OpenSitePage("Image13"); }
void DunvelloForm::Image14_Click() { OpenSitePage("Image14"); }
void DunvelloForm::Image15_Click() { OpenSitePage("Image15"); }

}  // namespace tips_window
