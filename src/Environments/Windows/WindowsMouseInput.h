// WindowsMouseInput (class 1283, a TouchInput with no fields of its own):
// the host mouse as the pen. The host makes one for each press of the left
// button in the screen area; while the system tracks it, every Done lets
// one host message through, so that the moves and the release reach the
// live pen state, which the input answers from until the release. The
// host's Ctrl key is the option key.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Environments/Windows/HostPixels.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"
#define TAVEL_GENERATED_HEADER "WindowsMouseInput.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kWindowsMouseInputClass = WindowsMouseInput_;
inline constexpr OperationNumber kObjectAtOperation = operation_ObjectAt;

// Creation parameters: the pen in screen pixels, and the keys held.
struct WindowsMouseInputParameters {
  int32_t h = 0;
  int32_t v = 0;
  uint8_t flag = 0;
  uint8_t optionKey = 0;
  uint8_t shift = 0;
};

// A point of the host window to units and back, through the screen canvas
// (its target, turned, when the screen is upside down).
void HostPointToDot(int32_t h, int32_t v, int32_t* unitH, int32_t* unitV);
// The pen's pixel position as the system sees it: turned with the screen.
Dot PenPointToDot(int32_t h, int32_t v);
void DotToHostPoint(int32_t unitH, int32_t unitV, int32_t* h, int32_t* v);

void WindowsMouseInput_Init(RAMReference self, const WindowsMouseInputParameters* parameters);
bool WindowsMouseInput_Done(RAMReference self);
bool WindowsMouseInput_LatestOptionKey(RAMReference self);
bool WindowsMouseInput_AnyOptionKey(RAMReference self);
void WindowsMouseInput_LatestPoint(RAMReference self, Dot* dot);
RAMReference WindowsMouseInput_ObjectAt(RAMReference self);
// What the chip revision's converter reads where the pen went down: the
// start point through the revision's default calibration, backwards (the
// host's points need no calibration, so the pad's readings come out as the
// converter's would).
void WindowsMouseInput_RawStartPoint(RAMReference self, Dot* dot);

// The input a press makes (the host's pen factory).
RAMReference NewWindowsMouseInput(int32_t h, int32_t v, bool control, bool shift);
// The object under a host point: a new input there, asked ObjectAt.
RAMReference HostObjectAt(int32_t h, int32_t v);

// Its native methods, each with the code word its routine was entered
// under (0 before the routines are).
std::vector<SystemMethod> WindowsMouseInputOperations();
// Its routines, and the host's pen factory.
void InstallWindowsMouseInputRoutines();
