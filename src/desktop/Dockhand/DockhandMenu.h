// The popup menu of the state window and the taskbar icon, as a model the
// window shell draws and the tests read: the port submenu, then the
// connection, the two icons, connecting at start-up, the destination
// folder, sending a file and quitting. Building it probes the ports;
// carrying out a command ends in the program logic (Connection,
// PackageSending) and in the few window operations a command needs.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dockhand {

struct DockhandState;

// Menu command identifiers besides the ports (1 to 4) and those the logic
// itself changes (DockhandShell.h: 36, 38).
enum MenuCommand : int {
  kWindowIconEntry = 33,
  kTaskbarIconEntry = 34,
  kStartupEntry = 35,
  kFolderEntry = 37,
  kQuitEntry = 39,
};

struct MenuItem {
  int id = 0;  // 0: a separator
  std::string text;
  bool marked = false;
  bool enabled = true;
};

struct DockhandMenu {
  std::string portMenuTitle;
  std::vector<MenuItem> ports;    // the submenu, first in the menu
  std::vector<MenuItem> entries;  // what follows it

  // The item of the submenu or of the menu, or nullptr.
  MenuItem* Find(int id);
  const MenuItem* Find(int id) const;
  void Enable(int id, bool enabled);
  void SetText(int id, const std::string& text);
};

// What the Open dialog of command 38 is asked to show.
struct OpenRequest {
  std::string title;
  std::string filterLabel;
  std::string filterPattern;
  std::string initialName;
  size_t nameLimit = 260;
  bool fileMustExist = true;
  bool pathMustExist = true;
  bool hideReadOnly = true;
};

// The window operations the commands need of the shell.
class MenuWindow {
 public:
  virtual ~MenuWindow() = default;
  // Shows the state window where it is, neither activating nor
  // restacking it.
  virtual void ShowWindowInPlace() = 0;
  virtual void AddTaskbarIcon() = 0;
  // Modal; the chosen path, or nothing on Cancel.
  virtual std::optional<std::string> ShowOpenDialog(const OpenRequest& request) = 0;
  // Modal; the chosen folder, or nothing on Cancel.
  virtual std::optional<std::string> BrowseForFolder(const std::string& title) = 0;
};

// The menu for the state as it is. COM1 to COM4 are probed (a port is
// listed when it can be opened now and is a terminal); the port of an
// open connection is listed without a probe, as Dockhand itself holds it.
// With no port chosen the first one listed is marked and becomes the
// chosen one. The ports are greyed while a connection is open. Nothing
// when a text the menu needs cannot be loaded.
std::optional<DockhandMenu> BuildMenu(DockhandState& state);

// Carries out menu command `id`.
void DoMenuCommand(DockhandState& state, DockhandMenu& menu, MenuWindow& window, int id);

// The folder browser of command 37: true, with `folder` set, when a folder
// was chosen; false, `folder` untouched, on Cancel.
bool ChooseDestinationFolder(MenuWindow& window, std::string& folder);

}  // namespace dockhand
