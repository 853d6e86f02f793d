/*
 * Puts the simulator's main window on an SDL2 window and turns SDL's events into messages for the
 * event loop. The client pixels live in a plain buffer that the caller fills and Present copies to
 * the screen, with the menu bar's strip above them when a bar is shown. PumpEvents drains SDL's
 * queue through Translate, which offers presses and keys to the bar first and posts the rest in
 * client coordinates. Each successful StartVideo takes a reference on SDL's video that one
 * SDL_QuitSubSystem must give back.
 */
#include "Platform/Host/Sdl/SdlWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Host/HostClipboard.h"
#include "Platform/Host/HostCodePage.h"
#include "Platform/Host/HostGraphics.h"
#include "Platform/Host/HostKeyboard.h"
#include "Platform/Host/HostMessageBox.h"
#include "Platform/Host/HostVirtualKeys.h"
#include "Platform/Host/Menus/HostMenuBar.h"

namespace Host {

namespace {

// Starts SDL's video. Without a display SDL falls back to its off-screen
// driver, which shows nothing: that counts as no video unless it was asked
// for by name.
bool StartVideo() {
  // SDL counts the starts of a subsystem, so a second start while a window lives is harmless as
  // long as each one is paired with a quit.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  // Any value of SDL_VIDEODRIVER lets the off-screen driver through; only its absence turns that
  // driver into a failure, and the reference just taken is then given back.
  if (driver && std::strcmp(driver, "offscreen") == 0 && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
}

// The desktop's virtual key of an SDL key that the simulator reads as a key
// (not as a character); 0 for the others.
uint32_t VirtualKeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_TAB: return kVirtualKeyTab;
    case SDLK_KP_ENTER: return kVirtualKeyReturn;
    case SDLK_ESCAPE: return kVirtualKeyEscape;
    case SDLK_PAGEUP: return kVirtualKeyPageUp;
    case SDLK_PAGEDOWN: return kVirtualKeyPageDown;
    case SDLK_END: return kVirtualKeyEnd;
    case SDLK_HOME: return kVirtualKeyHome;
    case SDLK_LEFT: return kVirtualKeyLeft;
    case SDLK_UP: return kVirtualKeyUp;
    case SDLK_RIGHT: return kVirtualKeyRight;
    case SDLK_DOWN: return kVirtualKeyDown;
    case SDLK_INSERT: return kVirtualKeyInsert;
    case SDLK_DELETE: return kVirtualKeyDelete;
    default: break;
  }
  // SDL numbers F1 to F12 consecutively, so the distance from F1 carries over: F5 becomes
  // kVirtualKeyF1 + 4.
  if (key >= SDLK_F1 && key <= SDLK_F12) return kVirtualKeyF1 + uint32_t(key - SDLK_F1);
  return 0;
}

// The next Unicode character of UTF-8 text; 0xFFFD for a damaged sequence.
uint32_t NextUtf8(const char*& p) {
  // Reads the byte at p afresh on each call, so it follows p as the loop below moves it.
  const auto byte = [&] { return uint8_t(*p); };
  uint32_t c = byte();
  ++p;
  // The lead byte tells how many continuation bytes follow: 0xC3 one, 0xE2 two, 0xF0 three, an
  // ASCII byte none.
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  // A continuation byte where a character should start. It has been stepped over already, so the
  // caller's loop moves on.
  if (c >= 0x80 && more == 0) return 0xFFFD;
  // Keeps only the payload bits of the lead byte. For C3 A9 that is 0x03, and the loop makes it
  // (0x03 << 6) | 0x29 = 0xE9.
  c &= more == 3 ? 0x07 : more == 2 ? 0x0F : more == 1 ? 0x1F : 0x7F;
  while (more-- > 0) {
    // The offending byte is not consumed: the next call starts at it. The terminating zero fails
    // this test too, so a sequence cut short never carries p past the end of the text.
    if ((byte() & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (byte() & 0x3F);
    ++p;
  }
  return c;
}

// Joins a mouse button mask from the caller with the Shift and Control state SDL holds at the
// moment of the call; either key of a left and right pair counts.
uint32_t KeyFlags(uint32_t buttons) {
  const SDL_Keymod mod = SDL_GetModState();
  return ((buttons & SDL_BUTTON_LMASK) ? kLeftButtonFlag : 0) | ((buttons & SDL_BUTTON_RMASK) ? kRightButtonFlag : 0) | ((mod & KMOD_SHIFT) ? kShiftKeyFlag : 0) |
         ((mod & KMOD_CTRL) ? kControlKeyFlag : 0);
}

// Only the stop icon selects SDL's error look; other styles are shown as information. If SDL
// cannot show the box, its text goes to stderr so that the message is not lost.
void PresentBox(const MessageBoxShown& box) {
  const uint32_t flags = (box.style & kStopIconBox) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  if (SDL_ShowSimpleMessageBox(flags, box.caption.c_str(), box.text.c_str(), nullptr) != 0)
    std::fprintf(stderr, "%s%s%s\n", box.caption.c_str(), box.caption.empty() ? "" : " ", box.text.c_str());
}

// The desktop's clipboard, for plain text.
void PutSdlClipboard(const std::string& text) { SDL_SetClipboardText(text.c_str()); }
// SDL hands over a buffer that the caller must release with SDL_free, so the text is copied before
// the buffer goes.
std::string SdlClipboard() {
  char* text = SDL_GetClipboardText();
  std::string copy = text != nullptr ? text : "";
  SDL_free(text);
  return copy;
}
const ClipboardBackEnd kSdlClipboard{&PutSdlClipboard, &SdlClipboard};

// The usable height of the desktop the window opens on.
uint32_t SdlUsableHeight() {
  // Answers 0 when SDL cannot tell the bounds of the first display or reports no positive height.
  SDL_Rect bounds{};
  return SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.h > 0 ? uint32_t(bounds.h) : 0;
}

// The keys as the last pumped events left them.
bool SdlModifierKeyDown(ModifierKey key) {
  // The array belongs to SDL and is indexed by scancode. For Caps Lock it tells whether the key is
  // held down, not whether the lock is on.
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  switch (key) {
    case ModifierKey::kCapsLock: return keys[SDL_SCANCODE_CAPSLOCK] != 0;
    case ModifierKey::kShift: return keys[SDL_SCANCODE_LSHIFT] != 0 || keys[SDL_SCANCODE_RSHIFT] != 0;
    case ModifierKey::kControl: return keys[SDL_SCANCODE_LCTRL] != 0 || keys[SDL_SCANCODE_RCTRL] != 0;
  }
  return false;
}

// Owns the SDL window and one reference on SDL's video, and while it lives serves the message box,
// clipboard, modifier key and screen height hooks.
class SdlWindow final : public Window {
 public:
  // Expects StartVideo to have succeeded and takes over the window. The buffer starts white; the
  // width is widened to size_t first so that the product is not computed in 32 bits.
  SdlWindow(SDL_Window* window, const WindowPlacement& placement)
      : window_(window), placement_(placement),
        pixels_(size_t(placement.clientWidth) * placement.clientHeight, 0x00FFFFFF) {
    SDL_StartTextInput();
    // File drops stay off until someone asks for them.
    AcceptDroppedFiles(false);
    SetMessageBoxPresenter(&PresentBox);
    SetClipboardBackEnd(&kSdlClipboard);
    SetModifierKeyReader(&SdlModifierKeyDown);
    SetFullScreenHeightReader(&SdlUsableHeight);
  }
  ~SdlWindow() override {
    // The hooks are withdrawn before video ends, because the functions behind them call SDL.
    SetFullScreenHeightReader(nullptr);
    SetModifierKeyReader(nullptr);
    SetClipboardBackEnd(nullptr);
    SetMessageBoxPresenter(nullptr);
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Show() override {
    SDL_ShowWindow(window_);
    Invalidate();
  }
  void Hide() override { SDL_HideWindow(window_); }
  uint32_t Id() const override { return SDL_GetWindowID(window_); }
  bool Visible() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0; }
  std::string Title() const override { return SDL_GetWindowTitle(window_); }
  void SetTitle(const std::string& title) override { SDL_SetWindowTitle(window_, title.c_str()); }
  uint32_t ClientWidth() const override {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return uint32_t(w);
  }
  uint32_t ClientHeight() const override {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // The SDL window's height includes the bar, so it is taken off here; the result is held at 0
    // for a window shorter than the bar.
    return uint32_t(std::max(0, h - BarHeight()));
  }
  bool DrawsMenuBar() const override { return true; }
  void SetMenuBar(MenuBar* bar) override {
    // The base class gets the bar first, since BarHeight asks ShownMenuBar and the resize below
    // must use the new height. The client area keeps its size and the window grows or shrinks by
    // the bar.
    Window::SetMenuBar(bar);
    // A press that the former bar took must not swallow a release meant for the client area.
    pressInBar_ = false;
    SDL_SetWindowSize(window_, int(placement_.clientWidth), int(placement_.clientHeight) + BarHeight());
    Invalidate();
  }
  int32_t X() const override {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    return x;
  }
  int32_t Y() const override {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    return y;
  }
  void Move(int32_t x, int32_t y) override { SDL_SetWindowPosition(window_, x, y); }
  std::span<uint32_t> Pixels() override { return pixels_; }

  // With a bar, the frame is the bar's strip over the client pixels, the
  // open drop-down over both.
  void Present() override {
    // The surface belongs to SDL and is not freed here. It is fetched on each call because a
    // resize makes the earlier one invalid.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    const uint32_t width = placement_.clientWidth;
    uint32_t* shown = pixels_.data();
    if (MenuBar* bar = ShownMenuBar()) {
      const size_t strip = size_t(width) * size_t(kMenuBarHeight);
      // The bar is painted over a copy, so pixels_ never holds any of it and the client picture is
      // whole again once a drop-down closes.
      frame_.assign(strip + pixels_.size(), 0);
      std::copy(pixels_.begin(), pixels_.end(), frame_.begin() + std::ptrdiff_t(strip));
      bar->Paint(frame_, width);
      shown = frame_.data();
    }
    // This surface only refers to the shown pixels, four bytes each in rows of width * 4 bytes, so
    // freeing it leaves them alone. The blit converts them to whatever format the window uses.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        shown, int(width), int(placement_.clientHeight) + BarHeight(), 32, int(width * 4), SDL_PIXELFORMAT_RGB888);
    if (!source) return;
    SDL_BlitSurface(source, nullptr, surface, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(window_);
  }

  // Handles what is queued and returns as soon as the queue is empty; it does not wait for input.
  void PumpEvents(EventLoop& loop) override {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event, loop);
  }
  bool ShowsMessageBoxes() const override { return true; }
  void AcceptDroppedFiles(bool accept) override {
    // SDL discards disabled event types before they are queued, so Translate sees no file drop
    // while dropping is off.
    for (uint32_t type : {SDL_DROPBEGIN, SDL_DROPFILE, SDL_DROPCOMPLETE})
      SDL_EventState(type, accept ? SDL_ENABLE : SDL_DISABLE);
  }

 private:
  // Zero without a shown bar, so the same coordinate arithmetic serves a window with and without
  // one.
  int BarHeight() const { return ShownMenuBar() != nullptr ? kMenuBarHeight : 0; }

  // A press for the bar: a chosen item's command is posted; what the bar
  // took is shown at once. Answers whether the press was the bar's.
  bool PressForBar(int x, int y, EventLoop& loop) {
    MenuBar* bar = ShownMenuBar();
    if (bar == nullptr) return false;
    const MenuBarOutcome outcome = bar->Press(x, y);
    return TookForBar(outcome, loop);
  }
  bool TookForBar(const MenuBarOutcome& outcome, EventLoop& loop) {
    // An outcome that is not the bar's changes nothing, and the caller goes on to treat the event
    // as the client area's.
    if (outcome.kind == MenuBarOutcome::kNotTheBars) return false;
    if (outcome.kind == MenuBarOutcome::kChosen) loop.PostCommand(outcome.command);
    Present();
    return true;
  }
  bool MenuOpen() const { return ShownMenuBar() != nullptr && ShownMenuBar()->OpenMenu() >= 0; }

  // Keys while the bar is open or with Alt: answers whether the bar took it.
  bool KeyForBar(const SDL_Keysym& key, EventLoop& loop) {
    MenuBar* bar = ShownMenuBar();
    if (bar == nullptr) return false;
    // SDL's key codes for letters are the lower-case ones whatever Shift says. Keys other than
    // letters and digits give 0.
    const char character = key.sym >= SDLK_a && key.sym <= SDLK_z   ? char('a' + (key.sym - SDLK_a))
                           : key.sym >= SDLK_0 && key.sym <= SDLK_9 ? char('0' + (key.sym - SDLK_0))
                                                                    : 0;
    MenuBarOutcome outcome;
    // An open drop-down is offered each key, with Escape as 27 and an arrow, for example, as 0.
    // With the bar closed, only Alt with a letter or digit reaches it.
    if (bar->OpenMenu() >= 0)
      outcome = bar->Key(key.sym == SDLK_ESCAPE ? char(27) : character);
    else if ((key.mod & KMOD_ALT) != 0 && character != 0)
      outcome = bar->AltKey(character);
    if (!TookForBar(outcome, loop)) return false;
    // SDL reports a character key twice, as a key press and then as text. The flag makes Translate
    // drop the text that follows, so a mnemonic is not typed into the program as well.
    dropText_ = character != 0;
    return true;
  }

  void Translate(const SDL_Event& event, EventLoop& loop) {
    // Every message names the window the event came from.
    auto post = [&loop](Message message, uint32_t window) {
      message.window = window;
      loop.Post(message);
    };
    switch (event.type) {
      case SDL_QUIT:
        // SDL_QUIT concerns the whole program, so this close message carries no window, unlike the
        // one for a single window below.
        loop.Post({MessageKind::kClose});
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) post({MessageKind::kClose}, event.window.windowID);
        // What the desktop uncovered is painted again from the client pixels' source.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) Invalidate();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // The bar takes the presses on it and, while a drop-down is open,
        // every press and the release that follows the press it took.
        if (event.type == SDL_MOUSEBUTTONDOWN && (MenuOpen() || event.button.y < BarHeight())) {
          // The bar lies at the top of the window, so it gets the window's own coordinates, not
          // those shifted for the client area.
          pressInBar_ = PressForBar(event.button.x, event.button.y, loop);
          if (pressInBar_) break;
        }
        // The exchange clears the flag with the test, so one taken press costs one release. A
        // release over the bar after a press in the client area is still posted, with a negative
        // y.
        if (event.type == SDL_MOUSEBUTTONUP && std::exchange(pressInBar_, false)) break;
        // The right button posts its press only; the test that follows ends the case for its
        // release and for the other buttons. The event holds no mask of held buttons, so SDL is
        // asked for it.
        if (event.button.button == SDL_BUTTON_RIGHT && event.type == SDL_MOUSEBUTTONDOWN)
          post({MessageKind::kRightButtonDown, 0, event.button.x, event.button.y - BarHeight(),
                KeyFlags(SDL_GetMouseState(nullptr, nullptr))},
               event.button.windowID);
        if (event.button.button != SDL_BUTTON_LEFT) break;
        post({event.type == SDL_MOUSEBUTTONDOWN ? MessageKind::kButtonDown : MessageKind::kButtonUp, 0,
              event.button.x, event.button.y - BarHeight(), KeyFlags(SDL_GetMouseState(nullptr, nullptr))},
             event.button.windowID);
        break;
      case SDL_MOUSEMOTION:
        if (MenuOpen()) {
          // While a drop-down is open the client area sees no moves, and a repaint follows only
          // when the bar reports a change.
          if (ShownMenuBar()->Move(event.motion.x, event.motion.y)) Present();
          break;
        }
        // Until the press that the bar took is released, moves are withheld, so the client area
        // sees no drag without a button press.
        if (pressInBar_) break;
        post({MessageKind::kMouseMove, 0, event.motion.x, event.motion.y - BarHeight(), KeyFlags(event.motion.state)},
             event.motion.windowID);
        break;
      case SDL_DROPFILE:
        if (event.drop.file != nullptr) {
          // SDL sends one event per file and gives its path to the receiver to free. The paths are
          // gathered here and announced once at SDL_DROPCOMPLETE, so three files dropped together
          // make one kFilesDropped.
          AddDroppedFile(event.drop.file);
          SDL_free(event.drop.file);
        }
        break;
      case SDL_DROPCOMPLETE:
        post({MessageKind::kFilesDropped}, event.drop.windowID);
        break;
      case SDL_TEXTINPUT:
        // The text of a key the bar took, or typed while a drop-down is open, is not typed.
        if (std::exchange(dropText_, false) || MenuOpen()) break;
        for (const char* p = event.text.text; *p;)
          if (uint8_t c = CodePage1252Character(NextUtf8(p))) post({MessageKind::kCharacter, c}, event.text.windowID);
        break;
      case SDL_KEYDOWN: {
        const SDL_Keycode key = event.key.keysym.sym;
        const bool control = (event.key.keysym.mod & KMOD_CTRL) != 0;
        const uint32_t flags = (control ? kControlKeyFlag : 0) | ((event.key.keysym.mod & KMOD_SHIFT) ? kShiftKeyFlag : 0);
        const uint32_t window = event.key.windowID;
        // The bar comes first, so Alt with a mnemonic or a key for an open drop-down is never
        // posted to the program.
        if (KeyForBar(event.key.keysym, loop)) break;
        // Control with a letter yields the upper-case code: Control+C is 'A' + 2 = 67. Plain
        // printable keys match no branch here; they arrive through SDL_TEXTINPUT, and posting them
        // here would type them twice.
        if (control && key >= SDLK_a && key <= SDLK_z)
          post({MessageKind::kKeyDown, uint32_t('A' + (key - SDLK_a)), 0, 0, flags}, window);
        else if (control && key >= SDLK_0 && key <= SDLK_9)
          post({MessageKind::kKeyDown, uint32_t('0' + (key - SDLK_0)), 0, 0, flags}, window);
        else if (key == SDLK_RETURN)
          post({MessageKind::kCharacter, 13}, window);
        else if (key == SDLK_BACKSPACE)
          post({MessageKind::kCharacter, 8}, window);
        else if (const uint32_t virtualKey = VirtualKeyOf(key))
          post({MessageKind::kKeyDown, virtualKey, 0, 0, flags | (key == SDLK_KP_ENTER ? kExtendedKeyFlag : 0)},
               window);
        break;
      }
      default:
        break;
    }
  }

  SDL_Window* window_;
  // The size asked for at the start. Drawing and resizing go by it, so pixels_ and the window
  // surface agree on the client area.
  WindowPlacement placement_;
  // One 0x00RRGGBB word per client pixel, row by row. It is never resized, so a span from Pixels
  // stays good while the window lives.
  std::vector<uint32_t> pixels_;
  std::vector<uint32_t> frame_;  // the bar's strip and the client pixels, as shown
  bool pressInBar_ = false;      // the release of a press the bar took is the bar's
  bool dropText_ = false;        // the text input of a key the bar took
};

}  // namespace

std::unique_ptr<Window> OpenSdlWindow(const WindowPlacement& placement) {
  if (!StartVideo()) return nullptr;
  SDL_Window* window =
      SDL_CreateWindow(placement.title.c_str(), placement.x, placement.y, int(placement.clientWidth),
                       int(placement.clientHeight),
                       SDL_WINDOW_HIDDEN | (placement.borderless ? SDL_WINDOW_BORDERLESS : 0));  // shown by Show, as the desktop window is
  if (!window) {
    // Without a window object no destructor will give the video reference back, so it is done
    // here.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::make_unique<SdlWindow>(window, placement);
}

std::optional<std::pair<int, int>> SdlDesktopSize() {
  if (!StartVideo()) return std::nullopt;
  SDL_DisplayMode mode;
  const bool known = SDL_GetDesktopDisplayMode(0, &mode) == 0;
  // The mode is a plain copy, so video can be released before it is used. A window that is already
  // open keeps its own reference.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!known) return std::nullopt;
  return std::pair{mode.w, mode.h};
}

}  // namespace Host
