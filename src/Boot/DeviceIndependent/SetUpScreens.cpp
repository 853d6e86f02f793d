#include "Boot/DeviceIndependent/SetUpScreens.h"

#include "Boot/DeviceIndependent/BootLogo.h"
#include "Boot/PlatformSpecification.h"
#include "Hardware/Basics/DisplayServer.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Utilities/Geometry.h"

// The pixel map, its storage over the frame buffer (ScreenPixels) and the
// generic storage (Pixels) that the allocations name, with their two
// allocations: AllocPixels(box, resolution, depth, pixels, pixel class) and
// AllocAlignedPixels(box, model, pixels, pixel class). They are the
// graphics module's, so the boot names them by their numbers alone.
#include "SystemNumbers.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference dragBufferCanvas;
CreateHostBootObjectRoutine gCreateHostBootObject = nullptr;
// Code the program fills once, not state.
GraphicsStartRoutine gStartGraphics = nullptr;

namespace {

using namespace screen_services;

// A map near `near` whose pixels coincide with the model's.
RAMReference NewAlignedCanvas(RAMReference near, const Box& bounds, RAMReference model) {
  const RAMReference map = Object_NewNear(PixelMap_, near, 0);
  ObjectMethod(map.Value(), operation_AllocAlignedPixels,
               Arguments(&bounds, model.Value(), nilObject.Value(), ClassNumber(Pixels_).Value()));
  return map;
}

}  // namespace

void SetUpScreens() {
  bool graphicsStarted = false;
  if (kSimulatorBuild && gCreateHostBootObject != nullptr) {
    // The host's screen object keeps its own once-a-power-cycle rule.
    if (screenCanvas.IsNil() && gStartGraphics != nullptr) {
      gStartGraphics();
      graphicsStarted = true;
    }
    gCreateHostBootObject();
    // An image without the host screen's classes keeps the device's screens.
    if (!screenCanvas.IsNil()) return;
  }
  if (!ClassReadyForDispatching(PixelMap_) || !ClassReadyForDispatching(ScreenPixels_)) return;
  if (!screenCanvas.IsNil()) return;  // made once a boot
  if (!graphicsStarted && gStartGraphics != nullptr) gStartGraphics();
  const Box bounds{kScreenBounds.left, kScreenBounds.top, kScreenBounds.right, kScreenBounds.bottom};
  const PixelDot resolution{int16_t(kScreenResolution), int16_t(kScreenResolution)};
  const RAMReference screen = Object_NewTransient(PixelMap_, 0);
  NewScreenPixelsParameters frameBuffer{DisplayServer::FrameBuffer()};
  const RAMReference pixels = Object_NewNear(ScreenPixels_, screen, HostWord(&frameBuffer));
  ObjectMethod(screen.Value(), operation_AllocPixels,
               Arguments(&bounds, &resolution, kScreenDepth, pixels.Value(), ClassNumber(Pixels_).Value()));
  RAMReference canvas = screen;
  if (upsideDownScreen != 0) {
    system_services::NewScaledPixelMapParameters turned{screen};
    canvas = Object_NewTransient(system_services::kUpsideDownPixelMapClass, HostWord(&turned));
  }
  const RAMReference buffer = NewAlignedCanvas(canvas, bounds, canvas);
  const RAMReference dragBuffer = NewAlignedCanvas(buffer, bounds, buffer);
  screenCanvas = canvas;
  bufferCanvas = buffer;
  dragBufferCanvas = dragBuffer;
}
