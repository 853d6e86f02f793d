/*
 * Holds the wizard as plain state that the user's actions change: page_ and buttons_ say where the
 * user is and what may be pressed, and controls_ says what is shown. Page 1 leads either straight
 * to Finish with a picked port, or through Next to page 2, where Detect must find a modem before
 * Finish is offered. Finish settles the port and the remember flag, which Choice then hands on.
 */
#include "Platform/Host/ModemWizard.h"

namespace Host {

namespace {
constexpr int kProgressStep = 10;  // a tenth of the bar's range
}

std::vector<std::string> ModemWizard::PortTable() { return {"COM1", "COM2", "COM3", "COM4"}; }

ModemWizard::ModemWizard(PortProbe probe, Detector detector) : probe_(std::move(probe)), detector_(std::move(detector)) {
  controls_[kWizardIntroText] = {
      "The Orvik Tavel Windows simulator was not able to determine the communications for your modem.\n\nThe "
      "simulator can do a more thorough search for your modem. Or, you can tell the simulator which communications "
      "port your modem is on.\nDo you want the simulator to search for your modem?"};
  controls_[kWizardSearchYes] = {"&Yes", true, true};
  controls_[kWizardSearchNo] = {"&No, let me pick from a list.", true, false};
  controls_[kWizardPortList] = {"", false, false};
  controls_[kWizardRememberList] = {"&Remember these settings", false, false};
  controls_[kWizardDetectIntro] = {
      "The OrvikTavel Windows simulator will search for your modem when the Detect button is pressed"};
  controls_[kWizardDetect] = {"&Detect"};
  controls_[kWizardSearching] = {"The Orvik Tavel Windows simulator is searching for your modem."};
  controls_[kWizardProgressText] = {"Detection progress"};
  controls_[kWizardProgressBar] = {""};
  controls_[kWizardFound] = {
      "The Orvik Tavel Windows simulator found a fax modem. If you would like to use this modem, select Finish."};
  controls_[kWizardFoundModem] = {""};
  controls_[kWizardNotFound] = {
      "The Orvik Tavel Windows simulator did not find a fax modem on your computer.\nIf you have a modem and another "
      "application is using it, quit that application and try detecting it again. Otherwise go back to the previous "
      "page and select a port."};
  controls_[kWizardRememberFound] = {"&Remember these settings"};
  // Only ports that the probe opens are offered, and the first is preselected. Without a probe the
  // list stays empty.
  for (const std::string& port : PortTable())
    if (probe_ && probe_(port)) list_.push_back(port);
  if (!list_.empty()) controls_[kWizardPortList].text = list_[0];
}

void ModemWizard::Show(std::initializer_list<int> ids, bool shown) {
  for (int id : ids) controls_[id].shown = shown;
}

// Picking from the list ends the wizard on page 1, so Finish replaces Next; searching does the
// reverse.
void ModemWizard::ChooseSearch(bool search) {
  if (page_ != 1) return;
  search_ = search;
  controls_[kWizardSearchYes].checked = search;
  controls_[kWizardSearchNo].checked = !search;
  Show({kWizardPortList, kWizardRememberList}, !search);
  buttons_ = search ? kWizardNext : kWizardFinish;
}

// The index counts in the list of ports that open, not in PortTable: if only COM2 and COM4 open,
// index 1 is COM4.
void ModemWizard::SelectPort(size_t index) {
  if (index >= list_.size()) return;
  selected_ = index;
  controls_[kWizardPortList].text = list_[index];
}

// Each page has its own check box, and Finish reads the one of the page it ends on.
void ModemWizard::SetRemember(bool on) {
  controls_[page_ == 1 ? kWizardRememberList : kWizardRememberFound].checked = on;
}

// Also clears what an earlier visit left: a modem found before is hidden and Finish is withdrawn
// until Detect succeeds again.
void ModemWizard::OpenPage2() {
  page_ = 2;
  progress_ = 0;
  Show({kWizardSearching, kWizardProgressBar, kWizardProgressText, kWizardFound, kWizardFoundModem, kWizardNotFound,
        kWizardRememberFound},
       false);
  Show({kWizardDetectIntro, kWizardDetect}, true);
  buttons_ = kWizardBack;
}

void ModemWizard::Next() {
  if (page_ == 1 && search_) OpenPage2();
}

void ModemWizard::Back() {
  if (page_ != 2) return;
  page_ = 1;
  // The choice made on page 1 is kept, so its button is worked out again from search_.
  buttons_ = search_ ? kWizardNext : kWizardFinish;
}

// Tries the ports in table order and stops at the first with a modem. The detector runs only on a
// port that the probe has opened; with either function unset, no modem is found.
void ModemWizard::Detect() {
  if (page_ != 2) return;
  Show({kWizardSearching, kWizardProgressBar, kWizardProgressText}, true);
  Show({kWizardDetectIntro, kWizardDetect}, false);
  progress_ = kProgressStep;
  for (const std::string& port : PortTable()) {
    // A fresh name for each port, so that modemName_ changes only on success.
    std::string modem;
    if (probe_ && probe_(port) && detector_ && detector_(port, &modem)) {
      chosenPort_ = port;
      modemName_ = modem;
      controls_[kWizardFoundModem].text = modem + " on " + port;
      Show({kWizardFound, kWizardFoundModem, kWizardRememberFound}, true);
      Show({kWizardNotFound, kWizardSearching, kWizardProgressBar, kWizardProgressText}, false);
      buttons_ = kWizardBack | kWizardFinish;
      return;
    }
    // After a search of all four ports without a modem the bar stands at 10 + 4 * 20 = 90.
    progress_ += 2 * kProgressStep;
  }
  Show({kWizardFound, kWizardFoundModem, kWizardRememberFound}, false);
  // The Detect button comes back with the message, so the user can try again without leaving the
  // page.
  Show({kWizardDetectIntro, kWizardDetect, kWizardNotFound, kWizardSearching, kWizardProgressBar, kWizardProgressText},
       true);
  buttons_ = kWizardBack;
}

// Answers 0 and changes nothing while Finish is not among the buttons. On page 2 the port is the
// one Detect has already stored.
int ModemWizard::Finish() {
  if ((buttons_ & kWizardFinish) == 0) return 0;
  if (page_ == 1) {
    const std::string& text = controls_[kWizardPortList].text;
    // "None" stands unless the list's text is one of the table's ports, as when no port opened and
    // the text is empty.
    chosenPort_ = "None";
    for (const std::string& port : PortTable())
      if (port == text) chosenPort_ = port;
    remember_ = controls_[kWizardRememberList].checked;
  } else {
    remember_ = controls_[kWizardRememberFound].checked;
  }
  return 1;
}

}  // namespace Host
