/*
 * Supplies process-wide services the window models share: message numbers by name, string and menu
 * tables, and the platform behind beeps, the wait cursor and the selection. Message numbers live
 * in one registry behind its own mutex and are never given back. Calls through ThePlatform reach
 * the object last passed to SetPlatform, or else a single headless one that logs events under a
 * mutex of its own.
 */
#include "WindowsSDK/Benchhand/ToolWindows/ToolWindow.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace Benchhand::ToolWindows {

std::string RectText(const Rect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

std::string HexWord(uint32_t value) {
  char text[12];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, uint32_t> numbers;
};
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

struct StringEntry {
  int id;
  const char* text;
};
constexpr StringEntry kStrings[] = {
    {15, "HeapView"},     {16, "ClusterView"}, {19, "Testing"},     {114, "Logging"},    {117, "Memory"},
    {118, "Clusters"},    {119, "Reference"},  {120, "Address"},    {121, "Class"},      {122, "Length"},
    {123, "Generation"},  {124, "Flags"},      {125, "Reference"},  {126, "Address"},    {127, "Class"},
    {128, "Elements"},    {129, "Flags"},      {130, "Length"},     {131, "Heaps"},      {154, "Number"},
    {155, "Name"},        {156, "Package"},    {157, "Number"},     {158, "Name"},       {159, "Kind"},
    {160, "Package"},
};

Platform* thePlatform = nullptr;

}  // namespace

uint32_t RegisterWindowMessage(const std::string& name) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.mutex);
  // The size is read before the insertion, so the first name gets 0xC000 and the second 0xC001.
  // For a name already present nothing is inserted and its old number comes back. Numbers stay
  // unique because no entry is ever erased.
  auto [at, added] = registry.numbers.try_emplace(name, uint32_t(0xC000 + registry.numbers.size()));
  return at->second;
}

size_t RegisteredMessageCount() {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.mutex);
  return registry.numbers.size();
}

std::string LoadString(int id) {
  for (const StringEntry& entry : kStrings)
    if (entry.id == id) return entry.text;
  return {};
}

std::vector<MenuItem> LoadMenu(int id) {
  switch (id) {
    case 125: return {{"&Tree Tips", 0, true, false}, {}, {"&Refresh", 32773, false, false}};
    case 126:
      return {{"&Show Non-relocatable blocks", 32772, false, true}, {}, {"&Refresh", 32773, false, false}};
    default: return {};
  }
}

// The rectangle is stored first, so an override of Resized already sees the new position. Resized
// is called even when only the position changed.
void Window::MoveTo(const Rect& to) {
  rect = to;
  Resized(to.Width(), to.Height());
}

// Adds up the offsets along the parent chain, which must end in null: a child at (5, 6) in a
// top-level window at (100, 50) gives (105, 56).
Point Window::ScreenOrigin() const {
  Point origin{rect.left, rect.top};
  for (const Window* up = parent; up; up = up->parent) {
    origin.x += up->rect.left;
    origin.y += up->rect.top;
  }
  return origin;
}

void HeadlessPlatform::Beep() {
  std::lock_guard guard(mutex_);
  events_.push_back("beep");
}

void HeadlessPlatform::SetWaitCursor(bool shown) {
  std::lock_guard guard(mutex_);
  events_.push_back(shown ? "wait cursor on" : "wait cursor off");
}

// The window's flag is set outside the lock, which guards only the event log and the selection.
void HeadlessPlatform::SetTopmost(Window& window, bool topmost) {
  window.topmost = topmost;
  std::lock_guard guard(mutex_);
  events_.push_back(topmost ? "topmost on" : "topmost off");
}

std::string HeadlessPlatform::CurrentSelection() {
  std::lock_guard guard(mutex_);
  return selection_;
}

void HeadlessPlatform::SetSelection(const std::string& selection) {
  std::lock_guard guard(mutex_);
  selection_ = selection;
}

std::vector<std::string> HeadlessPlatform::Events() {
  std::lock_guard guard(mutex_);
  return events_;
}

size_t HeadlessPlatform::Count(const std::string& event) {
  std::lock_guard guard(mutex_);
  return size_t(std::count(events_.begin(), events_.end(), event));
}

void HeadlessPlatform::Clear() {
  std::lock_guard guard(mutex_);
  events_.clear();
  selection_.clear();
}

HeadlessPlatform& TheHeadlessPlatform() {
  static HeadlessPlatform platform;
  return platform;
}

Platform& ThePlatform() { return thePlatform ? *thePlatform : TheHeadlessPlatform(); }

// The pointer is kept but not owned, so the object must outlive its use; null brings the headless
// platform back.
void SetPlatform(Platform* platform) { thePlatform = platform; }

}  // namespace Benchhand::ToolWindows
