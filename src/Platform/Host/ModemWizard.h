// The modem set-up wizard's model: the two pages of the property sheet
// "Orvik Tavel Windows Simulator Modem Wizard", their controls (ids, texts,
// which are shown), the sheet's buttons, and what the user's actions do.
// Page 1 offers to search for the modem or to pick a port from the list of
// the ports that open; page 2 searches COM1 to COM4 for a fax modem, the
// progress bar a tenth of its range at the start and two tenths after each
// port without one.
//
// A window draws the model and feeds it the user's clicks; headless, a
// script drives the same actions.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platform/Host/TAPIConnection.h"

namespace Host {

inline constexpr char kModemWizardTitle[] = "Orvik Tavel Windows Simulator Modem Wizard";
inline constexpr char kModemWizardPageTitle[] = "OrvikTavel Modem Wizard";

// Controls of page 1.
inline constexpr int kWizardSearchYes = 147;
inline constexpr int kWizardSearchNo = 148;
inline constexpr int kWizardPortList = 149;
inline constexpr int kWizardRememberList = 158;
inline constexpr int kWizardIntroText = 1;     // the two texts above the buttons
// Controls of page 2.
inline constexpr int kWizardProgressBar = 150;
inline constexpr int kWizardDetect = 151;
inline constexpr int kWizardSearching = 152;
inline constexpr int kWizardProgressText = 153;
inline constexpr int kWizardFound = 154;
inline constexpr int kWizardFoundModem = 155;
inline constexpr int kWizardNotFound = 156;
inline constexpr int kWizardRememberFound = 157;
inline constexpr int kWizardDetectIntro = 2;

// The sheet's buttons.
inline constexpr uint32_t kWizardBack = 1;
inline constexpr uint32_t kWizardNext = 2;
inline constexpr uint32_t kWizardFinish = 4;

struct WizardControl {
  std::string text;
  bool shown = true;
  bool checked = false;
};

class ModemWizard {
 public:
  // Whether a port opens as a terminal, and whether a fax modem answers on
  // it (with its name).
  using PortProbe = std::function<bool(const std::string& port)>;
  using Detector = std::function<bool(const std::string& port, std::string* modem)>;

  static std::vector<std::string> PortTable();

  ModemWizard(PortProbe probe, Detector detector);

  int Page() const { return page_; }
  uint32_t Buttons() const { return buttons_; }
  const WizardControl& Control(int id) const { return controls_.at(id); }
  const std::vector<std::string>& PortList() const { return list_; }
  int Progress() const { return progress_; }

  // The user's actions.
  void ChooseSearch(bool search);  // "&Yes" or "&No, let me pick from a list."
  void SelectPort(size_t index);
  void SetRemember(bool on);       // the check box of the page shown
  void Next();
  void Back();
  void Detect();
  // Ends the sheet: 1 finished, 2 cancelled.
  int Finish();
  int Cancel() { return 2; }

  // What the telephony takes from the sheet's result (2: cancelled).
  ModemPortChoice Choice(int answer) const { return {answer, chosenPort_, remember_}; }
  // The search of a connection's telephony: its fax-modem test.
  static Detector DetectWith(TAPIConnection& connection) {
    return [&connection](const std::string& port, std::string* modem) { return connection.DetectFaxModem(port, modem); };
  }

  const std::string& ChosenPort() const { return chosenPort_; }
  const std::string& ModemName() const { return modemName_; }
  bool Remember() const { return remember_; }

 private:
  void Show(std::initializer_list<int> ids, bool shown);
  void OpenPage2();

  PortProbe probe_;
  Detector detector_;
  std::map<int, WizardControl> controls_;
  std::vector<std::string> list_;
  size_t selected_ = 0;
  int page_ = 1;
  uint32_t buttons_ = kWizardNext;
  bool search_ = true;
  int progress_ = 0;
  std::string chosenPort_;
  std::string modemName_;
  bool remember_ = false;
};

}  // namespace Host
