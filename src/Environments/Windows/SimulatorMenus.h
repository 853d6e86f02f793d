// The main window's menus as a model: the three menu bars (2 with the
// development tools off; 190 and 191 with them on, 191 for wide menu fonts,
// with shortened titles), their popups and items with the exact texts and
// command numbers, check marks and greying. The window's back end draws
// the installed bar; headless, the model is all there is, and tests drive
// it through the loop's command messages.
//
// The states follow the device: UpdateMenuStates runs after every handled
// command and whenever a state it shows changes; EnablePopupItems runs just
// before a popup opens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Host/Menus/HostMenuBar.h"
#include "Platform/Host/HostWindow.h"

inline constexpr uint32_t kPlainMenu = 2;
inline constexpr uint32_t kDevelopmentMenu = 190;
inline constexpr uint32_t kWideFontDevelopmentMenu = 191;

inline constexpr uint32_t kShowDevelopmentToolsCommand = 32880;
inline constexpr uint32_t kHideDevelopmentToolsCommand = 32879;
inline constexpr uint32_t kModemCommand = 2002;
inline constexpr uint32_t kPhoneLineCommand = 2005;
inline constexpr uint32_t kHardwareKeyboardCommand = 2006;
inline constexpr uint32_t kSerialToggleCommand = 32914;
inline constexpr uint32_t kNewCardInSlot2Command = 32907;
inline constexpr uint32_t kInsertCardInSlot1Command = 32908;
inline constexpr uint32_t kInsertCardInSlot2Command = 32909;
inline constexpr uint32_t kEjectCardFromSlot1Command = 32911;
inline constexpr uint32_t kEjectCardFromSlot2Command = 32912;
inline constexpr uint32_t kFirstResetTestCommand = 3000;

// An item (command 0: a separator) and a popup are what the drawn bar
// shows.
using MenuItem = Host::MenuBarItem;
using Popup = Host::MenuBarMenu;
struct MenuBar {
  uint32_t number = 0;
  std::vector<Popup> popups;
};

// The bar as its resource holds it, every item enabled and unchecked; an
// empty bar for another number.
MenuBar LoadMenuBar(uint32_t number);

// The development menu for a menu font whose "X" is this many pixels wide.
uint32_t DevelopmentMenuForFont(int32_t widthOfX);
// The development menu chosen for the host's menu font (190 until a window
// back end measures one).
uint32_t ChosenDevelopmentMenu();
void SetChosenDevelopmentMenu(uint32_t number);

// The installed bar.
const MenuBar& InstalledMenuBar();
// Records the mode (the development tools follow it), installs its bar,
// fills the Reset Tests popup and brings the states up to date.
void SetDevelopmentMode(bool on);
// Null when the installed bar has no item of the command.
const MenuItem* FindMenuItem(uint32_t command);
// enable and check: 1 sets, 0 clears, another value leaves that aspect
// alone; a text id other than 0 puts that string on the item.
void SetMenuItemState(uint32_t command, uint32_t enable, uint32_t check, uint32_t textId);
void UpdateMenuStates();
// The enabling of the installed bar's popup at this index, just before it
// opens.
void EnablePopupItems(size_t popup);

// Shows the installed bar on the window when its back end draws menu bars
// (the development menu then chosen by the width of "X" in the bar's font)
// and keeps it up to date from then on; null or a window that draws none
// takes the bar away. A chosen item comes back as the loop's command.
void ShowMenuBarOn(Host::Window* window);
// The bar shown, or null.
Host::MenuBar* ShownHostMenuBar();

// The title, string 79 and the card slots that hold cards; UpdateWindowTitle
// puts it on the main window.
std::string WindowTitle();
void UpdateWindowTitle();

// The testing toggles the host keeps (start values off), checked in the
// Testing and Log menus.
struct DevelopmentToggles {
  bool showTimingData = false;
  bool simulateMultipleServices = false;
  bool logOutputToDebugger = false;
};
DevelopmentToggles& Toggles();

// The commands of the model's own (the development tools, ejecting a card,
// the hardware keyboard, the Reset Tests entries, the debug flags of the
// Discipline menu, the testing toggles): answers whether it took the command.
bool DispatchMenuCommand(uint32_t command);
