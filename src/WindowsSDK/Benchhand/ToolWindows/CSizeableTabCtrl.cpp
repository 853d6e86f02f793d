/*
 * Keeps a row of tabs in step with a fixed set of page slots and shows one page at a time. AddPage
 * fills both lists, and SelectTab turns a tab position into a slot index through the tab's image
 * number. current_ holds that slot index, -1 until the first page is added, and IdleTick uses it
 * too.
 */
#include "WindowsSDK/Benchhand/ToolWindows/CSizeableTabCtrl.h"

namespace Benchhand::ToolWindows {

CSizeableTabCtrl::CSizeableTabCtrl(int pageSlots, int tabBitmap)
    : images_{tabBitmap, 12, 0xFF0000}, slots_(size_t(pageSlots > 0 ? pageSlots : 0), nullptr) {
  font = kSansSerif9;
}

bool CSizeableTabCtrl::Create(const Rect& where, Window* owner) {
  parent = owner;
  controlId = kControlId;
  rect = where;
  visible = true;
  created = true;
  return true;
}

Rect CSizeableTabCtrl::PageArea() const {
  const Rect client{0, 0, rect.Width(), rect.Height()};
  return {client.left + 4, client.top + 2, client.right - 4, client.bottom - 2 - 26};
}

bool CSizeableTabCtrl::AddPage(const std::string& tabText, int index, Window* page) {
  if (index < 0 || size_t(index) >= slots_.size()) return false;
  const size_t at = size_t(index) < tabs_.size() ? size_t(index) : tabs_.size();
  // The tab goes to the end when there are fewer tabs than the index: index 1 with no tabs yet
  // gives position 0 with image 1.
  tabs_.insert(tabs_.begin() + long(at), Tab{tabText, index, page});
  slots_[size_t(index)] = page;
  if (page) page->parent = this;
  if (current_ < 0) current_ = index;
  return true;
}

Window* CSizeableTabCtrl::Page(int index) const {
  return index >= 0 && size_t(index) < slots_.size() ? slots_[size_t(index)] : nullptr;
}

void CSizeableTabCtrl::SelectTab(int index) {
  if (index < 0 || size_t(index) >= tabs_.size()) return;
  if (Window* shown = Page(current_)) shown->Hide();  // before the selection changes
  current_ = tabs_[size_t(index)].image;
  if (Window* page = Page(current_)) page->Show();
}

void CSizeableTabCtrl::Resized(int width, int height) {
  // The area gives only the corner, the arguments the size: 400 x 400 puts each page at (4, 2)
  // with 392 x 370.
  const Rect area = PageArea();
  for (Window* page : slots_)
    if (page) page->MoveTo(RectOfSize(area.left, area.top, width - area.left - 4, height - area.top - 26));
}

void CSizeableTabCtrl::DestroyPages() {
  for (Window* page : slots_)
    if (page) {
      // The pages are only marked as gone; the slots keep their pointers and nothing is deleted.
      page->created = false;
      page->visible = false;
    }
}

void CSizeableTabCtrl::IdleTick(uint32_t elapsed) {
  static const uint32_t idleMessage = RegisterWindowMessage("DoIdleTasks");
  if (Window* page = Page(current_)) page->Message(idleMessage, elapsed);
}

}  // namespace Benchhand::ToolWindows
