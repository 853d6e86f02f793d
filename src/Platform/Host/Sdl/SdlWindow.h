// The main window through SDL2. OpenSdlWindow answers null when no video
// driver starts (no display and no SDL_VIDEODRIVER), so that the program
// falls back to the headless window. SDL's off-screen driver, which it
// takes when there is no display, counts as none unless SDL_VIDEODRIVER
// names it.
//
// Input becomes messages of the loop: the close box kClose; the left button
// and moves with the button and the Control and Shift keys as key flags;
// text input as code-page-1252 characters (one kCharacter per byte; what
// the code page cannot hold is dropped); Return as the character 13,
// Backspace 8; a letter or digit with Control held as kKeyDown with the
// host virtual key of its character and the Control flag; Tab, Escape,
// the keypad's Enter (with kExtendedKeyFlag), the page, arrow, Insert and
// Delete keys and F1 to F12 as kKeyDown of their virtual keys
// (HostVirtualKeys.h), with the Control and Shift flags.
// With a menu bar set (Platform/Host/Menus), the window is the bar's
// height taller, the bar above the client area: presses on the bar, and
// any press or key while a drop-down is open, are the bar's, a chosen item
// posted as kCommand of its command; Alt with a title's mnemonic opens it.
// The pointer's coordinates stay the client area's.
// Each message names the window it came from. While the window lives, message
// boxes, the plain-text clipboard and the modifier keys are the desktop's.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "Platform/Host/HostWindow.h"

namespace Host {

// The window is created hidden; Show shows it.
std::unique_ptr<Window> OpenSdlWindow(const WindowPlacement& placement);

// The size of the desktop's first display in pixels, or nothing when no
// video driver starts.
std::optional<std::pair<int, int>> SdlDesktopSize();

}  // namespace Host
