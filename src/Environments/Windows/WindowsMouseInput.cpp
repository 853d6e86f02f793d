/*
 * Turns the state of the host mouse into a pen input that the system can track. The press supplies
 * the start point; from then on WindowsMouseInput_Done lets a host message in and reads LivePen to
 * see whether the button is still down. On release it copies the last point and keys into the
 * object's TouchInput state, and later questions are answered from there. Pixel positions pass
 * through the screen canvas on their way to units. InstallWindowsMouseInputRoutines has to run
 * before WindowsMouseInputOperations can hand out real code words.
 */
#include "Environments/Windows/WindowsMouseInput.h"

#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/UpsideDownPixelMap.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/WindowsScreenWindow.h"
#include "Input/Input.h"
#include "Input/TouchCalibration.h"
#include "Input/TouchInput.h"
#include "Platform/Board/TouchConverter.h"
#include "Platform/Host/HostEventLoop.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

constexpr PixelDot kScreenResolution{kSimulatedScreenResolution, kSimulatedScreenResolution};

// The nil and existence tests come first, so that the class test is made only on a reference to a
// live object.
bool IsHostPixels(RAMReference map) {
  return !map.IsNil() && Object_HasObject(map.Value()) && Object_Implements(map, kHostPixelsClass);
}

bool IsTurned(RAMReference canvas) {
  return !canvas.IsNil() && Object_HasObject(canvas.Value()) && Object_Implements(canvas, kUpsideDownPixelMapClass);
}

// Through the map's WindowsPointToDot; a screen that is no host pixel map
// (an image without the screen's classes) maps at the screen's resolution.
Dot ToDotThrough(RAMReference map, HostPoint point) {
  if (!IsHostPixels(map)) return HostPointToUnits(point, kScreenResolution);
  Dot dot;
  // Both arguments are host addresses passed as words; the operation writes its answer into dot.
  ObjectMethod(map.Value(), kWindowsPointToDotOperation, Arguments(HostWord(&point), HostWord(&dot)));
  return dot;
}

// Converted anew at each call, so the answer follows both the mouse and the canvas in use at that
// moment.
Dot LivePenDot() { return PenPointToDot(LivePen().x, LivePen().y); }

// The pen has come up: the input's latest state is fixed.
void UpdateLatestPenState(RAMReference self) {
  TouchInput_StoreLatestPoint(self, LivePenDot());
  const bool control = (LivePen().keyFlags & Host::kControlKeyFlag) != 0;
  // The second argument holds the bits to set, the third the bits to clear. With Ctrl down at the
  // release both bits are set; without it only the latest bit is cleared, so an "any" bit set
  // earlier in the stroke survives.
  TouchInput_SetFlags(self, control ? kLatestOptionKeyBit | kAnyOptionKeyBit : 0, control ? 0 : kLatestOptionKeyBit);
  Input_SetDone(self, Now());
}

}  // namespace

Dot PenPointToDot(int32_t h, int32_t v) {
  // HostPoint takes v before h, and each coordinate is cut to 16 bits.
  const HostPoint point{int16_t(v), int16_t(h)};
  const RAMReference canvas = screenCanvas;
  if (!IsTurned(canvas)) return ToDotThrough(canvas, point);
  const RAMReference target = UpsideDownPixelMapTarget(canvas);
  const Dot dot = ToDotThrough(target, point);
  Box bounds;
  PixelMap_CanvasBounds(target, &bounds);
  // Half a turn mirrors both axes within the target's bounds. With right 122880 and bottom 81920,
  // a dot at (2560, 5120) comes out at (120320, 76800).
  return {bounds.right - dot.h, bounds.bottom - dot.v};
}

void HostPointToDot(int32_t h, int32_t v, int32_t* unitH, int32_t* unitV) {
  const Dot dot = ToDotThrough(screenCanvas, {int16_t(v), int16_t(h)});
  *unitH = dot.h;
  *unitV = dot.v;
}

void DotToHostPoint(int32_t unitH, int32_t unitV, int32_t* h, int32_t* v) {
  const Dot dot{unitH, unitV};
  // The fixed resolution gives a first answer, which stands when the canvas is no host pixel map;
  // otherwise the canvas overwrites it with its own.
  HostPoint point = UnitsToHostPoint(dot, kScreenResolution);
  if (IsHostPixels(screenCanvas))
    ObjectMethod(screenCanvas.Value(), kWindowsPointFromDotOperation, Arguments(HostWord(&point), HostWord(&dot)));
  *h = point.h;
  *v = point.v;
}

void WindowsMouseInput_Init(RAMReference self, const WindowsMouseInputParameters* parameters) {
  // Copied to a local, so that a null pointer means the defaults: the pen at pixel (0, 0) with no
  // keys held.
  const WindowsMouseInputParameters given = parameters != nullptr ? *parameters : WindowsMouseInputParameters{};
  TouchInputParameters touch{Now(), PenPointToDot(given.h, given.v), given.optionKey, 0};
  InheritedObjectMethod(kWindowsMouseInputClass, self.Value(), kInputInitOperation, Arguments(HostWord(&touch)));
}

// Besides answering, this moves the input forward, so a tracking loop must keep calling it. Once
// the input is done it returns at once and pumps no more messages, which keeps a later press from
// disturbing the finished stroke.
bool WindowsMouseInput_Done(RAMReference self) {
  if (Input_Done(self)) return true;
  // The message must be let in before the pen is read, because it may be the release itself.
  Windows_PumpMessage();
  if (LivePen().down) return false;
  Input_NowDone(self);
  UpdateLatestPenState(self);
  return true;
}

bool WindowsMouseInput_LatestOptionKey(RAMReference self) {
  // Called for its effect, not its answer: if the pen has just come up, this stores the final key
  // bits that the next line reads.
  WindowsMouseInput_Done(self);
  return TouchInput_LatestOptionKey(self);
}

bool WindowsMouseInput_AnyOptionKey(RAMReference self) {
  WindowsMouseInput_Done(self);
  return TouchInput_AnyOptionKey(self);
}

void WindowsMouseInput_LatestPoint(RAMReference self, Dot* dot) {
  // While the button is down the point is the live one. After the release it is the stored one, so
  // moving the mouse afterwards does not shift the end of the stroke.
  if (!WindowsMouseInput_Done(self))
    *dot = LivePenDot();
  else
    TouchInput_LatestPoint(self, dot);
}

RAMReference WindowsMouseInput_ObjectAt(RAMReference self) {
  Dot startPoint;
  TouchInput_StartPoint(self, &startPoint);
  const Box screenBox = ScreenContentBox();
  // The left and top edges belong to the screen, the right and bottom edges do not: with right at
  // 122880, h = 122879 is inside and h = 122880 is not.
  const bool inside = startPoint.h >= screenBox.left && startPoint.h < screenBox.right &&
                      startPoint.v >= screenBox.top && startPoint.v < screenBox.bottom;
  if (!inside) ReportFailedCheck(__FILE__, __LINE__, "BoxBoundsDot(&screenBox, &startPoint)");
  RAMReference tool, target;
  // The search yields a tool and a target together; only the target is answered here.
  TouchInput_GetToolTarget(self, &tool, &target);
  return target;
}

void WindowsMouseInput_RawStartPoint(RAMReference self, Dot* dot) {
  if (dot == nullptr) return;
  Dot startPoint;
  TouchInput_StartPoint(self, &startPoint);
  *dot = MicronToRawThrough(DefaultTouchCalibration(Board::TouchChipRevision()), startPoint);
}

RAMReference NewWindowsMouseInput(int32_t h, int32_t v, bool control, bool shift) {
  // Lives on the stack, which is enough because WindowsMouseInput_Init reads it during the
  // creation call below.
  WindowsMouseInputParameters parameters{h, v, 0, uint8_t(control ? 1 : 0), uint8_t(shift ? 1 : 0)};
  return Object_NewTransient(kWindowsMouseInputClass, HostWord(&parameters));
}

RAMReference HostObjectAt(int32_t h, int32_t v) {
  // Only h is clamped to the screen; v goes through as given. The input exists just to ask the
  // question, so it carries no keys.
  const RAMReference input = NewWindowsMouseInput(ClampScreenX(h), v, false, false);
  return RAMReference(uint32_t(ObjectMethod(input.Value(), kObjectAtOperation)));
}

namespace {

using namespace native_routine_table;

// Each routine under the name the system image binds its method by; the
// native code table hands out the code words.
const RoutineByName kRoutines[] = {
    {"WindowsMouseInput_Done",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WindowsMouseInput_Done(Ref(s)) ? 1 : 0; }},
    {"WindowsMouseInput_LatestOptionKey",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WindowsMouseInput_LatestOptionKey(Ref(s)) ? 1 : 0; }},
    {"WindowsMouseInput_LatestPoint",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The argument word is the address of the caller's Dot, which the routine fills; the
       // returned 0 carries no meaning.
       WindowsMouseInput_LatestPoint(Ref(s), P<Dot>(a.words[0]));
       return 0;
     }},
    {"WindowsMouseInput_AnyOptionKey",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WindowsMouseInput_AnyOptionKey(Ref(s)) ? 1 : 0; }},
    {"WindowsMouseInput_Init",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WindowsMouseInput_Init(Ref(s), P<const WindowsMouseInputParameters>(a.words[0]));
       return 0;
     }},
    {"WindowsMouseInput_ObjectAt",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WindowsMouseInput_ObjectAt(Ref(s)).Value(); }},
    {"WindowsMouseInput_RawStartPoint",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WindowsMouseInput_RawStartPoint(Ref(s), P<Dot>(a.words[0]));
       return 0;
     }},
};

// The class's operations and the names of their routines.
struct PenOperationName {
  OperationNumber operation;
  const char* name;
};
// Each name must match an entry of kRoutines exactly, since the code word is looked up by that
// text. A new operation therefore needs an entry in both tables.
constexpr PenOperationName kOperations[] = {
    {kDoneOperation, "WindowsMouseInput_Done"},
    {kLatestOptionKeyOperation, "WindowsMouseInput_LatestOptionKey"},
    {kLatestPointOperation, "WindowsMouseInput_LatestPoint"},
    {kAnyOptionKeyOperation, "WindowsMouseInput_AnyOptionKey"},
    {kInputInitOperation, "WindowsMouseInput_Init"},
    {kRawStartPointOperation, "WindowsMouseInput_RawStartPoint"},
    {kObjectAtOperation, "WindowsMouseInput_ObjectAt"},
};

}  // namespace

// Built on each call rather than held as a constant, because the code words are known only once
// the routines are registered.
std::vector<SystemMethod> WindowsMouseInputOperations() {
  std::vector<SystemMethod> methods;
  for (const PenOperationName& method : kOperations)
    methods.push_back({method.operation.Value(), kNativeMethodKind, NativeCodeTable::CodeWordOfName(method.name)});
  return methods;
}


void InstallWindowsMouseInputRoutines() {
  RegisterRoutinesByName(kRoutines);
  SetPenInputFactory(&NewWindowsMouseInput);
}
