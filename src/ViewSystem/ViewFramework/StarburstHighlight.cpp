/*
 * Draws one shared picture, iStarburst, either as a brief flash on the screen or as the highlight
 * of a view. For a view, the highlight flag decides whether the picture's box belongs to the
 * bounds, so switching the flag, dirtying the box and announcing the new bounds follow a fixed
 * order. Drawing briefly clears the flag to get the plain look and then puts the picture on top.
 * Both uses get the picture's box from StarburstBoxAt, and both draw nothing while there is no
 * picture. DontDirty and DoDirty must stay paired around each silent switch.
 */
#include "ViewSystem/ViewFramework/StarburstHighlight.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "StarburstHighlight.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kStarburstHighlightClass == StarburstHighlight_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iStarburst;

namespace {

// A reference that is not nil may still name an object that is gone, so both are checked before
// anything is sent to the picture.
bool HasPicture() { return !iStarburst.IsNil() && Object_HasObject(iStarburst.Value()); }

Dot HighlightOriginOf(RAMReference view) {
  Dot dot{};
  ObjectMethod(view.Value(), operation_HighlightOrigin, Arguments(HostWord(&dot)));
  return dot;
}

// The question is sent as an operation, so a subclass can answer no and fall back to the inherited
// highlighting throughout.
bool UsesStarburst(RAMReference view) { return (ObjectMethod(view.Value(), operation_UseStarburst) & 0xFF) != 0; }

}  // namespace

Box StarburstBoxAt(const Dot& at) {
  Box box{};
  if (!HasPicture()) return box;
  // The operation takes a pointer to a writable dot, so the caller's constant one is copied.
  Dot dot = at;
  ObjectMethod(iStarburst.Value(), kImageBoundsBoxOperation, Arguments(HostWord(&dot), HostWord(&box)));
  return box;
}

void FlashStarburst(const Dot& at) {
  if (!HasPicture()) return;
  const RAMReference screen = ScreenCanvas();
  if (!screen.IsNil()) {
    // The current canvas and clip are shared state. The old ones are kept here and put back after
    // drawing, or later drawing would go to the screen unclipped.
    const RAMReference canvas = SetCurrentCanvas(screen), clip = SetCurrentClip(nilObject);
    Dot dot = at;
    ObjectMethod(iStarburst.Value(), kDrawImageOperation, Arguments(HostWord(&dot)));
    SetCurrentClip(clip);
    SetCurrentCanvas(canvas);
  }
  // The box is dirtied even when there was no screen canvas to draw on.
  Box box = StarburstBoxAt(at);
  if (!iScreen.IsNil()) ObjectMethod(iScreen.Value(), operation_DirtyBox, Arguments(HostWord(&box)));
}

// The default is the view's own origin. It is asked for as an operation, so a view with its own
// Origin gets a matching highlight place.
void Viewable_HighlightOrigin(RAMReference self, Dot* dot) {
  ObjectMethod(self.Value(), operation_Origin, Arguments(HostWord(dot)));
}

bool StarburstHighlight_UseStarburst(RAMReference) { return true; }

void StarburstHighlight_SetHighlighted(RAMReference self, bool on) {
  const bool now = Viewable_Highlighted(self);
  // A switch to the state the view already has, or a view that declines the starburst, needs none
  // of the box handling below.
  if (now == on || !UsesStarburst(self)) {
    InheritedObjectMethod(kStarburstHighlightClass, self.Value(), operation_SetHighlighted, Arguments(on ? 1 : 0));
    return;
  }
  Box burst = StarburstBoxAt(HighlightOriginOf(self));
  // Going off, the box is dirtied while the flag is still set and the bounds still take the
  // picture in.
  if (!on) ObjectMethod(self.Value(), operation_DirtyBox, Arguments(HostWord(&burst)));
  // The inherited switch would otherwise dirty the view by itself; the picture's box is all that
  // needs redrawing.
  DontDirty();
  InheritedObjectMethod(kStarburstHighlightClass, self.Value(), operation_SetHighlighted, Arguments(on ? 1 : 0));
  DoDirty();
  // CalcBoundsBox reads the flag, so the change of bounds is announced after the switch. Going on,
  // the box is dirtied after that, once the bounds can include it.
  ObjectMethod(self.Value(), operation_BoundsChanged);
  if (on) ObjectMethod(self.Value(), operation_DirtyBox, Arguments(HostWord(&burst)));
}

void StarburstHighlight_CalcBoundsBox(RAMReference self, Box* box) {
  InheritedObjectMethod(kStarburstHighlightClass, self.Value(), operation_CalcBoundsBox, Arguments(HostWord(box)));
  if (!Viewable_Highlighted(self) || !UsesStarburst(self)) return;
  const Box burst = StarburstBoxAt(HighlightOriginOf(self));
  // Without a picture the box is all zeros; it is left out so that it has no say in the bounds.
  if (NotEmptyBox(burst)) UnionBox(*box, *box, burst);
}

void StarburstHighlight_DrawWithLabel(RAMReference self, bool forRedraw, bool first, bool drewBehind) {
  const ArgumentWords arguments = Arguments(forRedraw ? 1 : 0, first ? 1 : 0, drewBehind ? 1 : 0);
  if (!Viewable_Highlighted(self) || !UsesStarburst(self)) {
    InheritedObjectMethod(kStarburstHighlightClass, self.Value(), operation_DrawWithLabel, arguments);
    return;
  }
  // The view is drawn as it looks unhighlighted, the switch dirtying
  // nothing, and the starburst over it.
  DontDirty();
  // The flag is switched by the inherited operation directly. Going through this class's own
  // SetHighlighted would dirty the box and announce new bounds in the middle of drawing.
  InheritedObjectMethod(kStarburstHighlightClass, self.Value(), operation_SetHighlighted, Arguments(0));
  DoDirty();
  InheritedObjectMethod(kStarburstHighlightClass, self.Value(), operation_DrawWithLabel, arguments);
  DontDirty();
  // The flag is set again before the picture is drawn, so the view comes out of drawing
  // highlighted, as it went in.
  InheritedObjectMethod(kStarburstHighlightClass, self.Value(), operation_SetHighlighted, Arguments(1));
  DoDirty();
  // With no picture a highlighted view is left with its plain look.
  if (!HasPicture()) return;
  Dot at = HighlightOriginOf(self);
  ObjectMethod(iStarburst.Value(), kDrawImageOperation, Arguments(HostWord(&at)));
}

namespace {

using namespace graphics_routines;

constexpr CodeWord StarburstCode(uint32_t slot) { return SystemCode(16030 + slot); }

constexpr GraphicsRoutine kOperations[] = {
    {operation_SetHighlighted.Value(), StarburstCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The flag comes in the low byte of its word; the upper bits do not count.
       StarburstHighlight_SetHighlighted(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_UseStarburst.Value(), StarburstCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StarburstHighlight_UseStarburst(Ref(s)) ? 1 : 0; }},
    {operation_CalcBoundsBox.Value(), StarburstCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StarburstHighlight_CalcBoundsBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_DrawWithLabel.Value(), StarburstCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StarburstHighlight_DrawWithLabel(Ref(s), (W(a.words[0]) & 0xFF) != 0, (W(a.words[1]) & 0xFF) != 0,
                                        (W(a.words[2]) & 0xFF) != 0);
       return 0;
     }},
};

// This operation is for views in general, so it has a table of its own and is not among the
// methods of the class. Its slot 10 comes from the same range as slots 0 to 3 above and must not
// collide with them.
constexpr GraphicsRoutine kViewOperations[] = {
    {operation_HighlightOrigin.Value(), StarburstCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_HighlightOrigin(Ref(s), P<Dot>(a.words[0]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"StarburstHighlight_SetHighlighted", StarburstCode(0)},
    {"StarburstHighlight_UseStarburst", StarburstCode(1)},
    {"StarburstHighlight_CalcBoundsBox", StarburstCode(2)},
    {"StarburstHighlight_DrawWithLabel", StarburstCode(3)},
    {"Viewable_HighlightOrigin", StarburstCode(10)},
};

// Pairs the name with the address of the global, through which the picture can be bound.
const ImageIndexical kIndexicals[] = {
    {"iStarburst", &iStarburst},
};

}  // namespace

std::span<const SystemMethod> StarburstHighlightOperations() { return kOperationMethods; }
std::span<const GraphicsRoutine> ViewHighlightOriginOperations() { return kViewOperations; }

void EnterStarburstHighlightRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kViewOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
