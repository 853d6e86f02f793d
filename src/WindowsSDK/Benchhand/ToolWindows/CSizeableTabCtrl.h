// A tab control that owns one page window per tab, tabs at the bottom. Its
// pages fill the page area: the client rectangle less 4 pixels left and
// right, 2 top and bottom, and 26 more at the bottom for the tabs.
#pragma once

#include <string>
#include <vector>

#include "WindowsSDK/Benchhand/ToolWindows/ToolWindow.h"

namespace Benchhand::ToolWindows {

class CSizeableTabCtrl : public Window {
 public:
  static constexpr int kControlId = 999;

  explicit CSizeableTabCtrl(int pageSlots, int tabBitmap = 0);

  // Child, visible, tabs at the bottom, never takes the focus.
  bool Create(const Rect& where, Window* owner);
  // Adds the pages; called once after creation.
  virtual void InitPages() {}

  Rect PageArea() const;
  // A tab at the index with the text, image number = index; the window
  // fills that slot. False for an index outside the slots.
  bool AddPage(const std::string& tabText, int index, Window* page);
  // The user picks a tab: the current page hides, the new one shows.
  void SelectTab(int index);
  void DestroyPages();
  // Sends "DoIdleTasks" with the elapsed milliseconds to the current page.
  void IdleTick(uint32_t elapsed);

  int CurrentPage() const { return current_; }
  Window* Page(int index) const;
  size_t SlotCount() const { return slots_.size(); }
  struct Tab {
    std::string text;
    int image = 0;
    Window* page = nullptr;
  };
  const std::vector<Tab>& Tabs() const { return tabs_; }
  const ImageList& Images() const { return images_; }
  bool takesFocus = false;
  bool tabsAtBottom = true;

 protected:
  void Resized(int width, int height) override;

 private:
  ImageList images_;
  std::vector<Window*> slots_;
  std::vector<Tab> tabs_;
  int current_ = -1;
};

}  // namespace Benchhand::ToolWindows
