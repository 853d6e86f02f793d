/*
 * Creates the simulated screen object with its two companion pixel maps and publishes them as the
 * three global canvases. The boot calls CreateHostBootObject through a hook; that creates the
 * object, whose Init makes the host image, allocates the pixels and sets the globals.
 * gScreenCreated limits this to one screen until ForgetScreenWindow clears it.
 */
#include "Environments/Windows/WindowsScreenWindow.h"

#include "Boot/DeviceIndependent/SetUpScreens.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/IndirectPixels.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "BuildingBlocks/Graphics/Zoomer.h"
#include "Environments/Windows/HostPixels.h"
#include "Environments/Windows/WindowsDisplay.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// Host state: whether this power cycle has its screen object yet.
bool gScreenCreated = false;

// In units, not pixels: 480 * 256 = 122880 across and 320 * 256 = 81920 down.
constexpr Box kWholeScreen{0, 0, 480 * kSimulatedScreenResolution, 320 * kSimulatedScreenResolution};

// The screen's own pixels come first, because both buffers are then allocated aligned with it. The
// screen gets indirect pixels, the buffers plain ones.
void AllocateScreenPixels(RAMReference self, RAMReference buffer, RAMReference dragBuffer) {
  const Box box = ScreenContentBox();
  PixelDot size;
  PixelMap_ActualPixelSize(self, &size);
  PixelMap_AllocPixels(self, &box, &size, kSimulatedScreenDepth, nilObject, kIndirectPixelsClass);
  Canvas_EraseBox(self, nilObject, &box);
  PixelMap_AllocAlignedPixels(buffer, &box, self, nilObject, kPixelsClass);
  PixelMap_AllocAlignedPixels(dragBuffer, &box, self, nilObject, kPixelsClass);
}

}  // namespace

Box ScreenContentBox() {
  Box box = kWholeScreen;
  // The box already holds the whole screen, so a nil or dead iScreen leaves a usable answer.
  if (!iScreen.IsNil() && Object_HasObject(iScreen.Value()))
    ObjectMethod(iScreen.Value(), zoom_services::kContentBoxOperation, Arguments(HostWord(&box)));
  return box;
}

void WindowsScreenWindow_Init(RAMReference self) {
  // The host image must exist before the inherited Init, which receives it as its parameter.
  HostPixelsParameters window{CreateHostScreenImage()};
  InheritedObjectMethod(kWindowsScreenWindowClass, self.Value(), kInitOperation, Arguments(HostWord(&window)));
  PixelMap_SetPortRes(self, kSimulatedScreenResolution, kSimulatedScreenResolution);
  const RAMReference buffer = Object_NewNear(kPixelMapClass, self, 0);
  const RAMReference dragBuffer = Object_NewNear(kPixelMapClass, self, 0);
  // The field record is open for modification only for this store and is closed again before the
  // pixels are allocated.
  WindowsScreenWindowFields(BeginModifyFlavor(self)).SetBuffers(buffer, dragBuffer);
  Object_EndModifyFields(self);
  AllocateScreenPixels(self, buffer, dragBuffer);
  // A screen made while an earlier one is still published would replace its canvases, so all three
  // must be nil here.
  TAVEL_CHECK(screenCanvas == nilObject);
  TAVEL_CHECK(bufferCanvas == nilObject);
  TAVEL_CHECK(dragBufferCanvas == nilObject);
  // Published last, when the maps already have their pixels.
  screenCanvas = self;
  bufferCanvas = buffer;
  dragBufferCanvas = dragBuffer;
}

RAMReference WindowsScreenWindow_Buffer(RAMReference self) {
  return WindowsScreenWindowFields(PeekFlavor(self)).Buffer();
}
RAMReference WindowsScreenWindow_DragBuffer(RAMReference self) {
  return WindowsScreenWindowFields(PeekFlavor(self)).DragBuffer();
}

void CreateHostBootObject() {
  if (gScreenCreated) return;
  // Returns before the flag is set, so a later call can still make the screen once the class is
  // ready.
  if (!ClassReadyForDispatching(kWindowsScreenWindowClass)) return;  // an image without the screen's classes
  // Set before the creation, so that a call arriving while Init runs does not start a second
  // screen.
  gScreenCreated = true;
  Object_NewTransient(kWindowsScreenWindowClass, 0);
}

// Resets only the flag; Init still requires the three canvases to be nil when the next screen is
// made.
void ForgetScreenWindow() { gScreenCreated = false; }

namespace {

using namespace graphics_routines;

// The code given here must equal the one in kRoutineNames, or the name would lead to another
// routine.
constexpr GraphicsRoutine kOperations[] = {
    {kInitOperation.Value(), SystemCode(6755),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       WindowsScreenWindow_Init(Ref(s));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"WindowsScreenWindow_Init", SystemCode(6755)},
};

}  // namespace

// The span views a constant table, so it stays valid for the whole run.
std::span<const SystemMethod> WindowsScreenWindowOperations() { return kOperationMethods; }

void InstallScreenWindowRoutines() {
  InstallHostPixelsRoutines();
  RegisterGraphicsRoutines(kOperations);
  gCreateHostBootObject = &CreateHostBootObject;
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
