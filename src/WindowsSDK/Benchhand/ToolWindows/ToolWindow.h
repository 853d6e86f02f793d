// The tool windows' common ground: rectangles and points in pixels, a
// window as its model (where it lies in its parent, whether it shows, its
// text and control identifier), the window messages registered by name,
// the string and menu resources the windows load, and the small platform
// the windows leave the real work of the screen to. The headless platform
// records what a screen would have done (beeps, the wait cursor, topmost
// windows) so that the models can be read back.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Benchhand::ToolWindows {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool operator==(const Rect&) const = default;
};
inline Rect RectOfSize(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }
// "(l, t)-(r, b)", as the tests and the printed models show a rectangle.
std::string RectText(const Rect& rect);
// "%08x".
std::string HexWord(uint32_t value);

// A font by face and point size.
struct Font {
  std::string face;
  int points = 0;
  bool operator==(const Font&) const = default;
};
inline const Font kSansSerif9{"MS Sans Serif", 9};
inline const Font kSansSerif8{"MS Sans Serif", 8};
inline const Font kCourier9{"Courier New", 9};

// An image list cut from one bitmap resource; pure red is transparent.
struct ImageList {
  int bitmap = 0;
  int imageWidth = 0;
  uint32_t transparent = 0xFF0000;  // red 255, green 0, blue 0
};

// A message registered by name: the same name gives the same number in
// the whole process, numbers from 0xC000 on.
uint32_t RegisterWindowMessage(const std::string& name);
// How many names were registered (each counted once).
size_t RegisteredMessageCount();

// The strings of the tool windows' string table; empty for an unknown one.
std::string LoadString(int id);

// A menu item: a separator has no text.
struct MenuItem {
  std::string text;
  int command = 0;
  bool disabled = false;
  bool checked = false;
};
// The first popup of a menu resource; empty for an unknown one.
std::vector<MenuItem> LoadMenu(int id);

// A window as its model. Its rectangle is in its parent's client
// coordinates (a top-level window's in the screen's).
class Window {
 public:
  virtual ~Window() = default;
  Window* parent = nullptr;
  Rect rect;
  bool visible = false;
  bool created = false;
  bool topmost = false;
  std::string text;
  int controlId = 0;
  Font font;

  void Show() { visible = true; }
  void Hide() { visible = false; }
  // The rectangle moves and the window hears its new client size.
  void MoveTo(const Rect& to);
  // The window's top-left corner in screen coordinates.
  Point ScreenOrigin() const;
  // A registered message with its value; windows that take none ignore it.
  virtual void Message(uint32_t /*message*/, uint32_t /*value*/) {}

 protected:
  virtual void Resized(int /*width*/, int /*height*/) {}
};

// What the windows ask of a screen.
class Platform {
 public:
  virtual ~Platform() = default;
  virtual void Beep() = 0;
  virtual void SetWaitCursor(bool shown) = 0;
  virtual void SetTopmost(Window& window, bool topmost) = 0;
  virtual Rect Screen() = 0;
  // The IDE's current selection in its editor; empty when none.
  virtual std::string CurrentSelection() = 0;
};

// The headless platform: an 800 x 600 screen, and a log of what was done.
class HeadlessPlatform final : public Platform {
 public:
  void Beep() override;
  void SetWaitCursor(bool shown) override;
  void SetTopmost(Window& window, bool topmost) override;
  Rect Screen() override { return screen; }
  std::string CurrentSelection() override;

  void SetSelection(const std::string& selection);
  // The events in order: "beep", "wait cursor on", "wait cursor off",
  // "topmost on", "topmost off".
  std::vector<std::string> Events();
  size_t Count(const std::string& event);
  void Clear();

  Rect screen{0, 0, 800, 600};

 private:
  std::mutex mutex_;
  std::vector<std::string> events_;
  std::string selection_;
};

// The platform the windows use: the headless one unless one was set.
Platform& ThePlatform();
HeadlessPlatform& TheHeadlessPlatform();
void SetPlatform(Platform* platform);

}  // namespace Benchhand::ToolWindows
