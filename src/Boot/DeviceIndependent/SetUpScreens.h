// The boot's screens: the screen canvas over the display's frame buffer
// (wrapped in an upside-down map when the screen is turned), the off-screen
// buffer canvas and the drag-buffer canvas, kept in the three canvas
// globals that the graphics' ScreenCanvas and BufferCanvas answer.
//
// The boot reaches the graphics only by class and operation number; a
// system without pixel maps gets no canvases, and the globals stay nil.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace screen_services {

// ScreenPixels' Init parameter record.
struct NewScreenPixelsParameters {
  Address pixelsAddress;
};

}  // namespace screen_services

// The drag buffer, beside the screen canvas (SystemServices.h) and the
// buffer canvas (FillBoxToBox.h); nil until the screens are set up.
extern RAMReference dragBufferCanvas;

// The graphics' start-up (its shared drawing maps), which the graphics
// module installs; run by SetUpScreens before it makes the screens, once a
// boot. Nil runs nothing.
using GraphicsStartRoutine = void (*)();
extern GraphicsStartRoutine gStartGraphics;

// Makes the three canvases, turned when the kernel's upside-down flag is
// set; nothing when the screen canvas exists already. In the simulator the
// host's screen object stands in (its hook, set once by the program).
void SetUpScreens();
using CreateHostBootObjectRoutine = void (*)();
extern CreateHostBootObjectRoutine gCreateHostBootObject;
