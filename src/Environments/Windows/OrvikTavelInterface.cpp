/*
 * Lets host code drive the simulator through one shared object, which a C-linkage function hands
 * out. Points from the caller are divided by the screen zoom on the way in and multiplied by it on
 * the way out, then passed to the display and mouse code. Packages and objects cross as plain
 * 32-bit reference values, with 0 for none. The object keeps no zoom, origin or window of its own
 * here, so a change made through it shows in the next conversion. Another thread brackets its work
 * with EnterOS and LeaveOS; the other methods do not call them.
 */
#include "Environments/Windows/OrvikTavelInterface.h"

#include <unistd.h>

#include <cmath>
#include <string>
#include <thread>

#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/PackageByName.h"
#include "Environments/Windows/PackageFiles.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/SimulatorKeys.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Environments/Windows/WindowsDisplay.h"
#include "Environments/Windows/WindowsMouseInput.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Packages/PackageContents.h"

namespace {

// The zoom and the origins are the display's, which draws with them.
// Caller units to the simulator's: divided by the zoom, cut toward zero.
int32_t In(int32_t value) { return int32_t(std::trunc(float(value) / ScreenZoomFactor())); }
// Both directions cut, so a round trip can lose units: at zoom 2, In(5) gives 2 and Out(2) gives
// 4.
int32_t Out(int32_t value) { return int32_t(std::trunc(float(value) * ScreenZoomFactor())); }

// The two entries are for other threads: on the simulator's own they would
// wait for the host mutex the thread may hold itself, so they only report.
bool OnTheSimulatorsThread() {
  // Until the simulator's thread is known, no caller counts as being on it.
  const bool own = SimulatorThreadKnown() && std::this_thread::get_id() == SimulatorThread();
  TAVEL_CHECK_TEXT(!own, "GetCurrentThreadId() != gOrvikTavelThread");
  return own;
}

// The file's name without its folder and extension.
std::string PackageNameOfPath(const std::string& path) {
  // With no slash the whole path is the name. Only the last extension goes: "/a/Clock.v2.pkg"
  // gives "Clock.v2".
  std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  // A leading dot starts the name rather than an extension, so ".pkg" stays whole.
  if (dot != std::string::npos && dot != 0) name.erase(dot);
  return name;
}

}  // namespace

// On the simulator's own thread the frame comes back unchanged and nothing is entered. LeaveOS
// makes the same test, so a pair called on one thread stays balanced.
uintptr_t OrvikTavelInterface::EnterOS(uintptr_t entryFrame) {
  if (OnTheSimulatorsThread()) return entryFrame;
  return EnterSimulator(entryFrame, false);
}

void OrvikTavelInterface::LeaveOS(uintptr_t previousFrame) {
  if (OnTheSimulatorsThread()) return;
  LeaveSimulator(previousFrame, false);
}

// True means the close message was posted, not that the simulator has ended; false means there is
// no main loop to post to.
bool OrvikTavelInterface::Quit() {
  Host::EventLoop* loop = MainLoop();
  if (loop == nullptr) return false;
  loop->Post({Host::MessageKind::kClose});
  return true;
}

uint32_t OrvikTavelInterface::ProcessId() { return uint32_t(::getpid()); }

// The old window is read before it is replaced, so the caller can put it back later.
Host::Window* OrvikTavelInterface::SetHostWindow(Host::Window* window) {
  Host::Window* previous = ScreenImageWindow();
  SetScreenImageWindow(window);
  return previous;
}

float OrvikTavelInterface::SetZoom(float zoom) {
  SetScreenZoom(true, zoom);
  return zoom;
}

void OrvikTavelInterface::HostPointToDot(int32_t x, int32_t y, int32_t* h, int32_t* v) {
  ::HostPointToDot(In(x), In(y), h, v);
}

// The display's point is scaled after the conversion: at zoom 1.5, a px of 3 becomes 4.
void OrvikTavelInterface::DotToHostPoint(int32_t h, int32_t v, int32_t* x, int32_t* y) {
  int32_t px = 0, py = 0;
  ::DotToHostPoint(h, v, &px, &py);
  *x = Out(px);
  *y = Out(py);
}

uint32_t OrvikTavelInterface::ScalePointA(int32_t x, int32_t y, uint32_t) {
  (void)In(x);
  (void)In(y);
  return 0;
}

uint32_t OrvikTavelInterface::TargetAt(int32_t x, int32_t y, uint32_t) { return HostObjectAt(In(x), In(y)).Value(); }

uint32_t OrvikTavelInterface::ScalePointB(int32_t x, int32_t y) { return ScalePointA(x, y, 0); }

// Overwrites the caller's values, so a second call scales them again: at zoom 2, 100 becomes 50,
// then 25.
uint32_t OrvikTavelInterface::ScalePointInPlace(int32_t* x, int32_t* y) {
  *x = In(*x);
  *y = In(*y);
  return 0;
}

bool OrvikTavelInterface::Refresh(Host::Window*) { return RefreshSimulatedScreen(); }

void OrvikTavelInterface::MouseDown(Host::Window*, int32_t x, int32_t y, uint32_t keyFlags) {
  WindowButtonDown(In(x), In(y), keyFlags);
}

void OrvikTavelInterface::MouseUp(Host::Window*, int32_t x, int32_t y, uint32_t keyFlags) {
  WindowButtonUp(In(x), In(y), keyFlags);
}

void OrvikTavelInterface::MouseMove(Host::Window*, int32_t x, int32_t y, uint32_t keyFlags) {
  WindowMouseMove(In(x), In(y), keyFlags);
}

void OrvikTavelInterface::Character(Host::Window*, uint32_t character, uint32_t keyFlags, uint32_t) {
  HandleHostCharacter(character, keyFlags, true);
}

Host::BitmapHandle OrvikTavelInterface::TextStyleToHost(uint32_t, uint32_t, uint32_t, uint32_t* width,
                                                         uint32_t* height, uint32_t* depth) {
  *width = *height = *depth = 0;
  return 0;
}

Host::BitmapHandle OrvikTavelInterface::ImageToHost(uint32_t, uint32_t* width, uint32_t* height, uint32_t* depth) {
  *width = *height = *depth = 0;
  return 0;
}

uint32_t OrvikTavelInterface::PictureFromHost(Host::BitmapHandle, uint32_t, uint32_t) { return 0; }
uint32_t OrvikTavelInterface::SoundFromHost(const void*, uint32_t) { return 0; }

// The match is by name alone: with a package "Clock" present, any path ending in "Clock.pkg" shows
// that one and the file is not installed. A null path gives 0.
uint32_t OrvikTavelInterface::FindOrInstallPackage(const char* path) {
  if (path == nullptr) return 0;
  const std::string name = PackageNameOfPath(path);
  const RAMReference found = FindPackageByName(name.c_str());
  if (!found.IsNil()) {
    ShowPackage(found);
    return found.Value();
  }
  return InstallPackageFile(path).Value();
}

uint32_t OrvikTavelInterface::DumpPackage(uint32_t, uint32_t, uint32_t) { return 0; }

// The display takes both offsets at once, so each origin setter reads the other axis back to keep
// it.
int32_t OrvikTavelInterface::SetScreenOriginX(int32_t origin) {
  SetScreenOffsets(origin, ScreenOffsetV());
  return origin;
}

int32_t OrvikTavelInterface::SetScreenOriginY(int32_t origin) {
  SetScreenOffsets(ScreenOffsetH(), origin);
  return origin;
}

uint32_t OrvikTavelInterface::PackageContents(uint32_t package) {
  return uint32_t(ObjectMethod(package, kPackageContentsOperation));
}

uint32_t OrvikTavelInterface::PackageReferenceField(uint32_t object) {
  return ReadReferenceField(RAMReference(object), 0).Value();
}

uint32_t OrvikTavelInterface::DebugName(uint32_t object) { return Object_Name(RAMReference(object)).Value(); }

// Just one argument reaches the operation; the last parameter is ignored. The result is cut to 32
// bits.
uint32_t OrvikTavelInterface::Perform(uint32_t object, uint32_t operation, uint32_t argument, uint32_t) {
  return uint32_t(ObjectMethod(object, OperationNumber(operation), Arguments(argument)));
}

void OrvikTavelInterface::Restart() { RestartSimulatedDevice(); }

// Built on the first call and kept for the rest of the process; callers share it and must not
// delete it.
OrvikTavelInterface& TheOrvikTavelInterface() {
  static OrvikTavelInterface face;
  return face;
}

// At zoom 1 ordinary screen coordinates pass through In and Out unchanged. The host window is left
// as it was.
void ResetInterfaceState() {
  SetScreenZoom(false, 1.0f);
  SetScreenOffsets(0, 0);
}

extern "C" int Windows_GetInterface(OrvikTavelInterface** result) {
  *result = &TheOrvikTavelInterface();
  return 1;
}
