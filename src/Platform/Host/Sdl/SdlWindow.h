// The main window through SDL2. OpenSdlWindow answers null when no video
// driver starts (no display and no SDL_VIDEODRIVER), so that the program
// falls back to the headless window.
//
// Input becomes messages of the loop: the close box kClose; the left button
// and moves with the button and the Control and Shift keys as key flags;
// text input as code-page-1252 characters (one kCharacter per byte; what
// the code page cannot hold is dropped); Return as the character 13,
// Backspace 8; a key with Control held as kKeyDown with the host virtual
// key of its letter and the Control flag. While the window lives, message
// boxes, the plain-text clipboard and the modifier keys are the desktop's.
#pragma once

#include <memory>

#include "Platform/Host/HostWindow.h"

namespace Host {

// The window is created hidden; Show shows it.
std::unique_ptr<Window> OpenSdlWindow(const WindowPlacement& placement);

}  // namespace Host
