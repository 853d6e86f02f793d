// A window's menu bar as the host layer draws it: a strip of titles above
// the client area and the drop-down of the open title over what lies below
// the strip. It knows nothing of the window it sits on: the window's back
// end gives it the presses in the frame's coordinates (the strip's top left
// is (0, 0)) and paints it into a frame the strip's height taller than the
// client area.
//
// A press on a title opens its drop-down (the owner's opening hook first
// brings the items up to date) or, when it is the open one, closes it; a
// press on an enabled item of the open drop-down closes it and answers the
// item's command; a press anywhere else while a drop-down is open closes it
// and is taken; a press with none open outside the strip is not the bar's.
// While a drop-down is open the pointer's moves light the enabled item
// under it and, over another title, open that title's drop-down instead.
// The keys: Alt with a title's mnemonic opens that title; with a drop-down
// open, an item's mnemonic chooses it, Escape closes it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Platform/Host/Menus/HostMenuPainter.h"

namespace Host {

struct MenuBarItem {
  uint32_t command = 0;  // 0: a separator
  std::string text;      // "&" marks the mnemonic, "\t" starts the accelerator's text
  bool enabled = true;
  bool checked = false;
};
struct MenuBarMenu {
  std::string title;  // "&" marks the mnemonic
  std::vector<MenuBarItem> items;
};

inline constexpr int kMenuBarHeight = 20;
inline constexpr int kMenuBarTitleMargin = 8;  // left and right of each title's text

// What a press or key did to the bar.
struct MenuBarOutcome {
  enum Kind { kNotTheBars, kTaken, kChosen };
  Kind kind = kNotTheBars;
  uint32_t command = 0;  // of kChosen
};

class MenuBar {
 public:
  MenuBar() = default;
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  // The menus shown; an open drop-down stays open while its title is there.
  void SetMenus(std::vector<MenuBarMenu> menus);
  const std::vector<MenuBarMenu>& Menus() const { return menus_; }
  // Called with the title's index just before its drop-down opens; the
  // hook may set the menus again.
  void WhenOpening(std::function<void(size_t)> opening) { opening_ = std::move(opening); }

  // The open drop-down's index, or -1.
  int OpenMenu() const { return open_; }
  void Close() {
    open_ = -1;
    lit_ = -1;
  }

  // The titles' boxes in the strip, in order.
  std::vector<PixelBox> TitleBoxes();
  // The open drop-down's box and rows, laid out in frame coordinates
  // (empty when none is open).
  PixelBox DropDownBox();
  std::vector<MenuRow> DropDownRows();

  MenuBarOutcome Press(int x, int y);
  // A move of the pointer: answers whether the bar looks different.
  bool Move(int x, int y);
  // The lit row of the open drop-down, or -1.
  int LitRow() const { return lit_; }
  // Alt with a character: opens the title of that mnemonic.
  MenuBarOutcome AltKey(char key);
  // A character or Escape (27) while a drop-down is open.
  MenuBarOutcome Key(char key);

  // Paints the strip into rows [0, kMenuBarHeight) of the frame and the
  // open drop-down over the frame below it.
  void Paint(std::span<uint32_t> frame, uint32_t width);

  MenuFont& Font() { return font_; }

 private:
  void Open(size_t index);
  struct Layout {
    PixelBox box;
    std::vector<MenuRow> rows;
  };
  Layout LayOutDropDown();

  std::vector<MenuBarMenu> menus_;
  std::function<void(size_t)> opening_;
  int open_ = -1;
  int lit_ = -1;
  MenuFont font_;
};

// The mnemonic character of a menu text, lower-cased, or 0.
char MenuMnemonic(const std::string& text);

}  // namespace Host
