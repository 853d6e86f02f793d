/*
 * Builds the popup menu as plain data and then carries out its commands on it. BuildMenu loads the
 * texts before it touches the ports or the state, so a failure there leaves both alone.
 * DoMenuCommand takes an item's number, changes the state and keeps the marks, texts and greying
 * of the same menu in step. The number is the one link between the two, and Find resolves it.
 * Commands that open a dialog grey their own entry until it is done.
 */
#include "desktop/Dockhand/DockhandMenu.h"

#include "Platform/Host/HostSerialPort.h"
#include "desktop/Dockhand/Connection.h"
#include "desktop/Dockhand/DockhandState.h"
#include "desktop/Dockhand/DockhandTexts.h"
#include "desktop/Dockhand/PackageSending.h"

namespace dockhand {
namespace {

constexpr int kPortCount = 4;
constexpr const char* kPackageExtension = "package";
constexpr const char* kFolderTitleFallback = "Select a folder";

// Turns a missing text into an empty optional, since a std::string must not be built from a null
// pointer.
std::optional<std::string> Text(int id) {
  const char* text = LoadText(id);
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

// The texts the menu shows, all loaded before anything is built.
struct MenuTexts {
  std::string portMenu, connection, windowIcon, taskbarIcon, startup, folder, send, quit;
};

std::optional<MenuTexts> LoadMenuTexts(const DockhandState& state) {
  const bool open = state.connectionState != kClosed;
  // Each switching entry names what a click will do, not what is now: with showWindowIcon at 1 it
  // reads "Hide window icon". Any state but kClosed, waiting included, offers to close the
  // connection.
  auto portMenu = Text(kPortMenuText), connection = Text(open ? kCloseConnectionText : kOpenConnectionText),
       windowIcon = Text(state.showWindowIcon ? kHideWindowIconText : kShowWindowIconText),
       taskbarIcon = Text(state.showTaskbarIcon ? kHideTaskbarIconText : kShowTaskbarIconText),
       startup = Text(kConnectAtStartupText), folder = Text(kFolderEntryText), send = Text(kSendEntryText),
       quit = Text(kQuitText);
  if (!portMenu || !connection || !windowIcon || !taskbarIcon || !startup || !folder || !send || !quit)
    return std::nullopt;
  // Filled by position: the order must follow the fields of MenuTexts. All are strings, so a
  // swapped pair would still compile.
  return MenuTexts{*portMenu, *connection, *windowIcon, *taskbarIcon, *startup, *folder, *send, *quit};
}

std::string PortName(int port) { return "COM" + std::to_string(port); }

// The port Dockhand holds is not probed: an exclusive probe of it would
// fail and drop it from the list.
bool Listed(const DockhandState& state, int port) {
  if (state.connectionState != kClosed && port == state.chosenPort) return true;
  return Host::SerialPortPresent(PortName(port));
}

// Leaves at most one port marked; a number that is not listed clears all the marks.
void MarkPort(DockhandMenu& menu, int port) {
  for (MenuItem& item : menu.ports) item.marked = item.id == port;
}

// One of the two icons always stays: each entry is greyed while the other
// icon is hidden.
void EnableIconEntries(const DockhandState& state, DockhandMenu& menu) {
  menu.Enable(kWindowIconEntry, state.showTaskbarIcon != 0);
  menu.Enable(kTaskbarIconEntry, state.showWindowIcon != 0);
}

// Keeps the connection from being switched and a second file from being sent, by menu or by drop,
// while the dialog is up.
void SetEnabledDuringDialog(DockhandState& state, DockhandMenu& menu, bool enabled) {
  menu.Enable(kConnectionEntry, enabled);
  menu.Enable(kSendEntry, enabled);
  state.shell.AcceptDrops(enabled);
}

void ToggleWindowIcon(DockhandState& state, DockhandMenu& menu, MenuWindow& window) {
  // Any non-zero value from the registry counts as shown, so the switch brings it back to 0 or 1:
  // 5 becomes 0, then 1.
  state.showWindowIcon = state.showWindowIcon ? 0 : 1;
  if (state.showWindowIcon) window.ShowWindowInPlace();
  if (auto text = Text(state.showWindowIcon ? kHideWindowIconText : kShowWindowIconText))
    menu.SetText(kWindowIconEntry, *text);
  EnableIconEntries(state, menu);
  ShowStateIcon(state);
}

void ToggleTaskbarIcon(DockhandState& state, DockhandMenu& menu, MenuWindow& window) {
  state.showTaskbarIcon = state.showTaskbarIcon ? 0 : 1;
  if (state.showTaskbarIcon) window.AddTaskbarIcon();
  // If the new text cannot be loaded, the entry keeps its old one; the switch itself still takes
  // effect.
  if (auto text = Text(state.showTaskbarIcon ? kHideTaskbarIconText : kShowTaskbarIconText))
    menu.SetText(kTaskbarIconEntry, *text);
  EnableIconEntries(state, menu);
  ShowStateIcon(state);
}

void ChooseFileToSend(DockhandState& state, DockhandMenu& menu, MenuWindow& window) {
  const char* packages = LoadText(kPackagesText);
  OpenRequest request;
  // Gives "Packages (*.package)", or just "(*.package)" when the word cannot be loaded.
  request.filterLabel = std::string(packages != nullptr ? std::string(packages) + " " : "") + "(*." +
                        kPackageExtension + ")";
  request.filterPattern = std::string("*.") + kPackageExtension;
  request.initialName = request.filterPattern;
  request.title = Text(kSendEntryText).value_or("");
  SetEnabledDuringDialog(state, menu, false);
  // The entries stay greyed until SendPackageFile has returned, not just until the dialog closes.
  // On Cancel nothing is sent.
  if (std::optional<std::string> path = window.ShowOpenDialog(request)) SendPackageFile(state, *path, true, true);
  SetEnabledDuringDialog(state, menu, true);
}

}  // namespace

MenuItem* DockhandMenu::Find(int id) {
  // The search lives in the const overload. Casting the const away is sound because this object is
  // not const.
  return const_cast<MenuItem*>(static_cast<const DockhandMenu&>(*this).Find(id));
}

// The pointer leads into one of the two vectors, so adding or removing items there may invalidate
// it.
const MenuItem* DockhandMenu::Find(int id) const {
  // Separators carry id 0; without this test a search for 0 would return the first of them and let
  // it be changed.
  if (id == 0) return nullptr;
  for (const std::vector<MenuItem>* items : {&ports, &entries})
    for (const MenuItem& item : *items)
      if (item.id == id) return &item;
  return nullptr;
}

void DockhandMenu::Enable(int id, bool enabled) {
  if (MenuItem* item = Find(id)) item->enabled = enabled;
}

void DockhandMenu::SetText(int id, const std::string& text) {
  if (MenuItem* item = Find(id)) item->text = text;
}

std::optional<DockhandMenu> BuildMenu(DockhandState& state) {
  const std::optional<MenuTexts> texts = LoadMenuTexts(state);
  if (!texts) return std::nullopt;
  const bool open = state.connectionState != kClosed;
  DockhandMenu menu;
  menu.portMenuTitle = texts->portMenu;
  // A port's menu number is also its COM number: 1 to 4.
  for (int port = kPortEntry1; port < kPortEntry1 + kPortCount; ++port) {
    if (!Listed(state, port)) continue;
    // Must come before the item is added, as the mark is worked out from chosenPort. With none
    // chosen and COM2 and COM3 listed, chosenPort becomes 2 and only COM2 is marked. A chosen port
    // that is not listed stays chosen, and then no port is marked.
    if (state.chosenPort == 0) state.chosenPort = port;
    menu.ports.push_back({port, PortName(port), port == state.chosenPort, !open});
  }
  menu.entries = {
      {},
      {kConnectionEntry, texts->connection},
      {},
      {kWindowIconEntry, texts->windowIcon},
      {kTaskbarIconEntry, texts->taskbarIcon},
      {kStartupEntry, texts->startup, state.connectAtStartup != 0},
      {},
      {kFolderEntry, texts->folder},
      {kSendEntry, texts->send, false, false},
      {},
      {kQuitEntry, texts->quit},
  };
  // Only works once the entries are in place: Enable passes over a number it cannot find.
  EnableIconEntries(state, menu);
  // Sending waits for the handheld: the logic enables it and dropping then.
  state.shell.AcceptDrops(false);
  return menu;
}

void DoMenuCommand(DockhandState& state, DockhandMenu& menu, MenuWindow& window, int id) {
  // Choosing a port only records it for the next connection; nothing is opened here.
  if (id >= kPortEntry1 && id < kPortEntry1 + kPortCount) {
    MarkPort(menu, id);
    state.chosenPort = id;
    return;
  }
  switch (id) {
    case kWindowIconEntry: ToggleWindowIcon(state, menu, window); break;
    case kTaskbarIconEntry: ToggleTaskbarIcon(state, menu, window); break;
    case kStartupEntry:
      state.connectAtStartup = state.connectAtStartup ? 0 : 1;
      if (MenuItem* item = menu.Find(kStartupEntry)) item->marked = state.connectAtStartup != 0;
      break;
    case kConnectionEntry: ToggleConnection(state); break;
    case kFolderEntry:
      menu.Enable(kFolderEntry, false);
      // The answer can be ignored, because Cancel leaves the destination as it was.
      ChooseDestinationFolder(window, state.destination);
      menu.Enable(kFolderEntry, true);
      break;
    case kSendEntry: ChooseFileToSend(state, menu, window); break;
    case kQuitEntry: state.shell.PostQuit(); break;
    default: break;
  }
}

bool ChooseDestinationFolder(MenuWindow& window, std::string& folder) {
  // Without its text the dialog still opens, under the built-in title.
  const std::optional<std::string> chosen = window.BrowseForFolder(Text(kFolderTitleText).value_or(kFolderTitleFallback));
  if (!chosen) return false;
  folder = *chosen;
  return true;
}

}  // namespace dockhand
