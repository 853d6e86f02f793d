/*
 * Keeps the menu bar's state in two indices, open_ for the title whose drop-down shows and lit_
 * for the row under the pointer, with -1 for none. Boxes are not stored: TitleBoxes and
 * LayOutDropDown work them out from the current menus on each call, so presses, moves and painting
 * agree even after the menus change. Opening goes through Open, which lets the owner's hook
 * replace the menus first.
 */
#include "Platform/Host/Menus/HostMenuBar.h"

#include <cctype>
#include <utility>

namespace Host {

namespace {

// The rows of an item list as the pane shows them.
std::vector<MenuRow> RowsOf(const std::vector<MenuBarItem>& items) {
  // One row per item, separators included, so a row's index is also its item's index; Press and
  // lit_ rely on this.
  std::vector<MenuRow> rows;
  for (const MenuBarItem& item : items) {
    MenuRow row = item.command == 0 ? MenuRow{} : MenuRowOfText(item.text);
    row.separator = item.command == 0;
    row.enabled = item.enabled;
    row.checked = item.checked;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

char MenuMnemonic(const std::string& text) {
  const MenuRow row = MenuRowOfText(text);
  if (row.mnemonic < 0) return 0;
  // The cast to uint8_t matters because tolower is undefined for negative char values.
  return char(std::tolower(uint8_t(row.text[size_t(row.mnemonic)])));
}

void MenuBar::SetMenus(std::vector<MenuBarMenu> menus) {
  menus_ = std::move(menus);
  // The open drop-down is kept by index, not by title: with open_ 2, a new list of two menus
  // closes it. The cast to int lets -1 compare as less than the size.
  if (open_ >= int(menus_.size())) Close();
  if (open_ >= 0 && lit_ >= int(menus_[size_t(open_)].items.size())) lit_ = -1;
}

std::vector<PixelBox> MenuBar::TitleBoxes() {
  std::vector<PixelBox> boxes;
  int x = 0;
  for (const MenuBarMenu& menu : menus_) {
    // Each title starts where the last one ends: a text 30 pixels wide gives a box of 46, and the
    // next title begins at 46.
    const int width = 2 * kMenuBarTitleMargin + font_.Width(MenuRowOfText(menu.title).text);
    // The strip's bottom row is left out, as Paint draws the dividing line there.
    boxes.push_back({x, 0, x + width, kMenuBarHeight - 1});
    x += width;
  }
  return boxes;
}

MenuBar::Layout MenuBar::LayOutDropDown() {
  Layout layout;
  if (open_ < 0) return layout;
  layout.rows = RowsOf(menus_[size_t(open_)].items);
  // open_ is a valid index here, because Open and SetMenus both keep it below the number of menus.
  const int left = TitleBoxes()[size_t(open_)].left;
  const int width = MenuPaneWidth(font_, layout.rows);
  const int height = LayOutMenuPane(layout.rows, left, kMenuBarHeight, width);
  layout.box = {left, kMenuBarHeight, left + width, kMenuBarHeight + height};
  return layout;
}

PixelBox MenuBar::DropDownBox() { return LayOutDropDown().box; }
std::vector<MenuRow> MenuBar::DropDownRows() { return LayOutDropDown().rows; }

void MenuBar::Open(size_t index) {
  if (opening_) opening_(index);
  // Checked after the hook, which may have left fewer menus; an index no longer there leaves the
  // bar closed.
  open_ = index < menus_.size() ? int(index) : -1;
  lit_ = -1;
}

bool MenuBar::Move(int x, int y) {
  if (open_ < 0) return false;
  const int wasOpen = open_, wasLit = lit_;
  if (y >= 0 && y < kMenuBarHeight) {
    const std::vector<PixelBox> titles = TitleBoxes();
    for (size_t i = 0; i < titles.size(); ++i)
      if (x >= titles[i].left && x < titles[i].right && int(i) != open_) Open(i);
    // Over the strip the lit row stays as it was unless another title opened.
    return open_ != wasOpen || lit_ != wasLit;
  }
  const Layout layout = LayOutDropDown();
  // Cleared first, so leaving the rows or reaching a greyed one puts the light out.
  lit_ = -1;
  for (size_t i = 0; i < layout.rows.size(); ++i)
    if (layout.rows[i].box.Contains(x, y) && !layout.rows[i].separator && layout.rows[i].enabled) lit_ = int(i);
  return lit_ != wasLit;
}

MenuBarOutcome MenuBar::Press(int x, int y) {
  if (y >= 0 && y < kMenuBarHeight) {
    const std::vector<PixelBox> titles = TitleBoxes();
    for (size_t i = 0; i < titles.size(); ++i) {
      // The right edge is exclusive, so a press on a shared border belongs to the title on the
      // right.
      if (x < titles[i].left || x >= titles[i].right) continue;
      if (open_ == int(i))
        Close();
      else
        Open(i);
      return {MenuBarOutcome::kTaken};
    }
    // The strip's empty part is still the bar's, so the press is taken even with nothing open.
    Close();
    return {MenuBarOutcome::kTaken};
  }
  if (open_ < 0) return {};
  const Layout layout = LayOutDropDown();
  const std::vector<MenuBarItem>& items = menus_[size_t(open_)].items;
  for (size_t i = 0; i < layout.rows.size(); ++i) {
    if (!layout.rows[i].box.Contains(x, y)) continue;
    // A press on a greyed item or a separator leaves the drop-down open.
    if (items[i].command == 0 || !items[i].enabled) return {MenuBarOutcome::kTaken};
    // Close resets only the indices, so items can still be read for the command.
    Close();
    return {MenuBarOutcome::kChosen, items[i].command};
  }
  Close();
  return {MenuBarOutcome::kTaken};
}

MenuBarOutcome MenuBar::AltKey(char key) {
  const char wanted = char(std::tolower(uint8_t(key)));
  for (size_t i = 0; i < menus_.size(); ++i) {
    // MenuMnemonic gives 0 for a text without a mnemonic, so a key of 0 would match such titles if
    // it were not ruled out. The first match wins.
    if (wanted == 0 || MenuMnemonic(menus_[i].title) != wanted) continue;
    // Unlike a press, this does not toggle: the title already open is opened again, and the hook
    // runs again.
    Open(i);
    return {MenuBarOutcome::kTaken};
  }
  return {};
}

MenuBarOutcome MenuBar::Key(char key) {
  if (open_ < 0) return {};
  if (key == 27) {
    Close();
    return {MenuBarOutcome::kTaken};
  }
  const char wanted = char(std::tolower(uint8_t(key)));
  for (const MenuBarItem& item : menus_[size_t(open_)].items) {
    if (item.command == 0 || !item.enabled || wanted == 0 || MenuMnemonic(item.text) != wanted) continue;
    Close();
    return {MenuBarOutcome::kChosen, item.command};
  }
  // An open drop-down takes keys that match nothing too, so they do not reach the window.
  return {MenuBarOutcome::kTaken};
}

void MenuBar::Paint(std::span<uint32_t> frame, uint32_t width) {
  FillBox(frame, width, {0, 0, int(width), kMenuBarHeight - 1}, kMenuColour);
  FillBox(frame, width, {0, kMenuBarHeight - 1, int(width), kMenuBarHeight}, kGreyedTextColour);
  const std::vector<PixelBox> titles = TitleBoxes();
  // Centres the line in the strip above the divider: a line height of 13 and a baseline of 10 give
  // 3 + 10 = 13.
  const int baseline = (kMenuBarHeight - 1 - font_.LineHeight()) / 2 + font_.Baseline();
  for (size_t i = 0; i < titles.size(); ++i) {
    const bool lit = int(i) == open_;
    if (lit) FillBox(frame, width, titles[i], kHighlightColour);
    const uint32_t ink = lit ? kHighlightTextColour : kTextColour;
    const MenuRow title = MenuRowOfText(menus_[i].title);
    const int left = titles[i].left + kMenuBarTitleMargin;
    font_.Draw(frame, width, left, baseline, title.text, ink);
    if (title.mnemonic >= 0) {
      // The underline starts after the width of the text before the mnemonic and is as wide as
      // that one character.
      const int from = left + font_.Width(title.text.substr(0, size_t(title.mnemonic)));
      const int to = from + font_.Width(title.text.substr(size_t(title.mnemonic), 1));
      FillBox(frame, width, {from, baseline + 1, to, baseline + 2}, ink);
    }
  }
  if (open_ < 0) return;
  const Layout layout = LayOutDropDown();
  // Painted last, so that it covers what the frame already shows below the strip.
  PaintMenuPane(frame, width, layout.box, layout.rows, lit_, font_);
}

}  // namespace Host
