// The interface the simulator hands to code outside its own window: package
// code loaded as host libraries, or a host program that shows the simulated
// screen in a window of its own. One object per process, reached through
// the exported Windows_GetInterface; its operations, in this order, enter
// and leave the system, feed it pen and key events, convert coordinates
// between the caller's units (the screen scaled by a zoom and moved by an
// origin) and the system's, and reach packages and objects.
//
// Coordinates coming in are divided by the zoom and cut toward zero; going
// out they are multiplied and cut toward zero.
#pragma once

#include <cstdint>

#include "Platform/Host/HostGraphics.h"
#include "Platform/Host/HostWindow.h"

class OrvikTavelInterface {
 public:
  virtual ~OrvikTavelInterface() = default;

  // For host threads other than the simulator's own (a failed check there).
  virtual uintptr_t EnterOS(uintptr_t entryFrame);
  virtual void LeaveOS(uintptr_t previousFrame);
  // Posts the close of the simulator's own window: settings saved, then quit.
  virtual bool Quit();
  virtual uint32_t ProcessId();
  // The window drawn into from now on (null: the simulator's own again);
  // answers the one before.
  virtual Host::Window* SetHostWindow(Host::Window* window);
  virtual float SetZoom(float zoom);
  virtual void HostPointToDot(int32_t x, int32_t y, int32_t* h, int32_t* v);
  virtual void DotToHostPoint(int32_t h, int32_t v, int32_t* x, int32_t* y);
  // Compute the scaled point and drop it; 0.
  virtual uint32_t ScalePointA(int32_t x, int32_t y, uint32_t third);
  // The view the current tool would target at the point.
  virtual uint32_t TargetAt(int32_t x, int32_t y, uint32_t third);
  virtual uint32_t ScalePointB(int32_t x, int32_t y);
  virtual uint32_t ScalePointInPlace(int32_t* x, int32_t* y);
  virtual bool Refresh(Host::Window* window);
  virtual void MouseDown(Host::Window* window, int32_t x, int32_t y, uint32_t keyFlags);
  virtual void MouseUp(Host::Window* window, int32_t x, int32_t y, uint32_t keyFlags);
  virtual void MouseMove(Host::Window* window, int32_t x, int32_t y, uint32_t keyFlags);
  virtual void Character(Host::Window* window, uint32_t character, uint32_t keyFlags, uint32_t unused);
  // The clipboard's picture and sound conversions: none until the system's
  // side of the clipboard is there.
  virtual Host::BitmapHandle TextStyleToHost(uint32_t style, uint32_t first, uint32_t second, uint32_t* width,
                                             uint32_t* height, uint32_t* depth);
  virtual Host::BitmapHandle ImageToHost(uint32_t image, uint32_t* width, uint32_t* height, uint32_t* depth);
  virtual uint32_t PictureFromHost(Host::BitmapHandle bitmap, uint32_t nearObject, uint32_t name);
  virtual uint32_t SoundFromHost(const void* wave, uint32_t second);
  // An installed package of the file's name (shown), else the first package
  // the file installs; nil for a file without packages.
  virtual uint32_t FindOrInstallPackage(const char* path);
  virtual uint32_t DumpPackage(uint32_t first, uint32_t second, uint32_t third);
  virtual int32_t SetScreenOriginX(int32_t origin);
  virtual int32_t SetScreenOriginY(int32_t origin);
  virtual uint32_t PackageContents(uint32_t package);
  // The object's first reference field.
  virtual uint32_t PackageReferenceField(uint32_t object);
  // The object's name text (nil without one).
  virtual uint32_t DebugName(uint32_t object);
  // The operation sent to the object with one argument; classFlag chooses
  // between two paths that do the same.
  virtual uint32_t Perform(uint32_t object, uint32_t operation, uint32_t argument, uint32_t classFlag);
  virtual void Restart();
};

// The process's one interface object.
OrvikTavelInterface& TheOrvikTavelInterface();
// The start values: zoom 1.0 and not set, origins 0 (tests; the program's start).
void ResetInterfaceState();

// Exported from Tavelsim by this name: stores the interface's address; 1.
extern "C" int Windows_GetInterface(OrvikTavelInterface** result);
