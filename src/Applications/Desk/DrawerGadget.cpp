/*
 * Runs a desk drawer: it draws the gadget with its small picture, keeps the image's frame in step
 * with the window, and moves views out on a press and in on a drop. Highlighting, a changed target
 * and a tap all end in ShowFrame, which alone sets the image. For stationery, Press and Swallow
 * are opposites: one turns a pad into a mini card and clears the card's stationery mark, the other
 * copies a pad for the card and sets the mark. Both test the stationery flag ahead of the tools
 * flag, so a drawer with both flags behaves as a stationery drawer.
 */
#include "Applications/Desk/DrawerGadget.h"

#include "SystemNumbers.h"

#include <algorithm>

#include "Applications/Desk/DeskCodeWords.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/Cards/MiniCard.h"
#include "ViewSystem/Scenes/Icon.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/Gadget.h"
#include "ViewSystem/Windows/Window.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "DrawerGadget.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DrawerGadget.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iNewStationery;

static_assert(kDrawerGadgetClass == DrawerGadget_);

using namespace windows_asking;
using system_services::kTelecardClass;

namespace {

// How far in from the gadget's edge the drawer's small picture lies.
constexpr int32_t kDrawerImageInset = 1024;

// Runs the method that this class overrides, with this class named as the place to look above,
// whatever class self itself is.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kDrawerGadgetClass, self, operation, arguments);
}

RAMReference DrawerImage(RAMReference self) { return ReadReferenceField(self, _DrawerGadget_drawerImage_fixedOffset_); }
bool Stationery(RAMReference self) { return Gadget_Flag(self, GadgetFlag::kAcceptStationery); }
bool Tools(RAMReference self) { return Gadget_Flag(self, GadgetFlag::kAcceptTools); }
bool WindowUp(RAMReference self) { return Window_IsOnScreen(Gadget_Target(self)); }
// With no system object the answer is false, so the limits on tools and telecards apply.
bool AuthoringMode() { return Exists(iSystem) && Answers(iSystem, operation_AuthoringMode); }
// The answer is a Boolean in the low byte, so the higher bits are masked off.
bool OptionKeyDown() { return (IntrinsicIfEntered(kOptionKeyIntrinsic) & 0xFF) != 0; }

// The first frame of the gadget's image, or the last.
void ShowFrame(RAMReference self, bool open) {
  // The ends of the chain are looked up from the frame now showing, as SetImage replaces the
  // gadget's image with a single frame of it.
  const RAMReference image = Ask(self, operation_Image);
  if (!Exists(image)) return;
  const RAMReference frame = open ? LastImage(image) : FirstImage(image);
  // Nothing is sent when the wanted frame already shows, so calling this repeatedly for the same
  // state does no further work.
  if (Exists(frame) && !Same(frame, image)) Send(self, operation_SetImage, Arguments(frame.Value()));
}

void UpdateFrame(RAMReference self) {
  // Reads the highlight flag itself, because the Highlighted operation of this class answers 0
  // whatever the flag holds.
  ShowFrame(self, (Viewable_ViewFlags(self) & view_flags::kHighlighted) != 0 || WindowUp(self));
}

// Where the small picture goes, when there is one.
bool DrawerImagePlace(RAMReference self, RAMReference* image, Dot* dot) {
  *image = DrawerImage(self);
  // On false the image is nil and the dot is left as it was, so a caller must use neither.
  if (!Exists(*image)) return false;
  Box thickness{};
  // The thickness must be measured first, since the dot is set in from the edge by the picture's
  // own extent as well as by the fixed inset.
  Image_Thickness(*image, &thickness);
  *dot = DrawerImageDot(BoxOf(self, operation_ContentBox), thickness, Stationery(self));
  return true;
}

// The last of the window's views that can move, nil when none can.
RAMReference LastMovable(RAMReference window) {
  // A target that is not a viewable gives nil, which Press treats like an empty drawer.
  if (!Is(window, kViewableClass)) return nilObject;
  // Views count from 1. With 3 views the loop looks at 3, 2 and 1 and stops at 0, so the unsigned
  // counter never passes below zero.
  for (uint32_t i = Viewable_Count(window); i > 0; --i) {
    const RAMReference view = Viewable_At(window, i);
    if (Exists(view) && Answers(view, operation_CanMove)) return view;
  }
  return nilObject;
}

// A stationery pad pulled out of the drawer: a new mini card of its card,
// which stops being stationery; the pad goes.
RAMReference MiniCardOfPad(RAMReference pad) {
  const RAMReference card = Ask(pad, operation_Target);
  const RAMReference mini = Exists(card) ? Card_NewMiniCard(card) : nilObject;
  // Pad and card are untouched up to here, so a failure leaves the pad in the drawer with its
  // card.
  if (!Exists(mini)) return nilObject;
  Send(card, operation_SetIsStationery, Arguments(0u));
  // The pad lets go of the card before it is destroyed, as the card lives on behind the new mini
  // card.
  Send(pad, operation_SetTarget, Arguments(0u));
  Object_Destroy(pad);
  return mini;
}

}  // namespace

// With a content box from 0 to 20480 across and 0 to 10240 down, and a picture reaching 2048 to
// each side of its dot, a stationery drawer gives 0 + 1024 + 2048 = 3072 and any other 20480 -
// 1024 - 2048 = 17408, both at height 5120. The picture's outer edge thus lies 1024 in from the
// side.
Dot DrawerImageDot(const Box& content, const Box& thickness, bool stationery) {
  const int32_t v = (content.top + content.bottom) / 2;
  if (stationery) return {content.left + kDrawerImageInset + thickness.left, v};
  return {content.right - kDrawerImageInset - thickness.right, v};
}

void DrawerGadget_Draw(RAMReference self) {
  // The inherited drawing comes first, so the small picture lies on top of it.
  Inherited(self, operation_Draw);
  RAMReference image;
  Dot dot{};
  if (DrawerImagePlace(self, &image, &dot)) Image_DrawImage(image, &dot);
}

// Widens the inherited box until it also holds the small picture. The place comes from the same
// helper that Draw uses, so the bounds follow the picture wherever it is drawn. An inherited box
// from 0 to 1000 across and a picture from 800 to 1300 give 0 to 1300.
void DrawerGadget_CalcBoundsBox(RAMReference self, Box* box) {
  Inherited(self, operation_CalcBoundsBox, Arguments(HostWord(box)));
  RAMReference image;
  Dot dot{};
  if (!DrawerImagePlace(self, &image, &dot)) return;
  Box bounds{};
  Image_ImageBoundsBox(image, &dot, &bounds);
  *box = {std::min(box->left, bounds.left), std::min(box->top, bounds.top), std::max(box->right, bounds.right),
          std::max(box->bottom, bounds.bottom)};
}

// The highlight changes without a redraw of its own: the frame shows it.
void DrawerGadget_SetHighlighted(RAMReference self, bool on) {
  {
    // The suspension ends with this block, before UpdateFrame, so the change of frame can still
    // mark the gadget for redrawing.
    DirtyingSuspended suspended;
    Inherited(self, operation_SetHighlighted, Arguments(on ? 1u : 0u));
  }
  UpdateFrame(self);
}

void DrawerGadget_TargetChanged(RAMReference self) { UpdateFrame(self); }

// The window is about to close when it is up, else to open.
void DrawerGadget_Tap(RAMReference self, RAMReference touchInput) {
  // The window's state is read before the inherited tap acts on it; read afterwards, it would pick
  // the other frame.
  ShowFrame(self, !WindowUp(self));
  Inherited(self, operation_Tap, Arguments(touchInput.Value()));
}

RAMReference DrawerGadget_Touch(RAMReference self, RAMReference touchInput) {
  // Calls the viewable's touch directly instead of going through Inherited, so a touch method of a
  // class in between does not run.
  return Viewable_Touch(self, touchInput);
}

// Answers self whenever the press is dealt with here, honks included; only a press passed on gets
// the inherited answer.
RAMReference DrawerGadget_Press(RAMReference self, RAMReference touchInput) {
  if (Stationery(self)) {
    RAMReference dragged = LastMovable(Gadget_Target(self));
    if (!Exists(dragged)) {
      Honk();
      return self;
    }
    if (Is(dragged, kStationeryPadClass)) {
      // From here on the dragged view is the new mini card, since the pad has been destroyed.
      dragged = MiniCardOfPad(dragged);
      if (!Exists(dragged)) {
        Honk();
        return self;
      }
    } else {
      // The view itself leaves the drawer, so it is taken out of the window's views first. A mini
      // card made from a pad is a new object and skips this step.
      Viewable_Unlink(dragged);
    }
    Dot start{};
    Send(touchInput, operation_StartPoint, Arguments(HostWord(&start)));
    {
      // Moving to the screen and taking the press's start point as origin happen with dirtying
      // suspended, so no halfway place is marked. DirtyShow below then marks the view once, where
      // it ends up.
      DirtyingSuspended suspended;
      Viewable_SwitchContainer(dragged, iScreen);
      // The reference is tested again after the switch. If it is nil by then, the press ends
      // without sound or drag.
      if (Exists(dragged)) Send(dragged, operation_SetOrigin, Arguments(HostWord(&start)));
    }
    if (!Exists(dragged)) return self;
    Send(dragged, operation_DirtyShow);
    PlaySound(iChangedContainer);
    Send(dragged, operation_DragTrack, Arguments(touchInput.Value(), 1u, 0u));
    return self;
  }
  // Reached only by a drawer without the stationery flag.
  if (Tools(self) && !AuthoringMode()) {
    Honk();
    return self;
  }
  return RAMReference(Inherited(self, operation_Press, Arguments(touchInput.Value())));
}

// Answers nonzero when the drawer takes the view. With doSwallow false it is only a question: the
// mini card, its card and the window are left alone, and the inherited method is asked with the
// view as it came.
uint32_t DrawerGadget_Swallow(RAMReference self, RAMReference dragged, const Dot& dot, bool doSwallow) {
  RAMReference candidate;
  if (Is(dragged, kMiniCardClass)) {
    candidate = MiniCard_Target(dragged);
    // Without a candidate a mini card fails the stationery test below, so the telecard is refused
    // there.
    if (Is(candidate, kTelecardClass) && !AuthoringMode() && !OptionKeyDown()) candidate = nilObject;
  }
  const bool stationery = Stationery(self);
  // Each kind of drawer has its own test, and a drawer with neither flag takes nothing.
  if (Tools(self) && !stationery) {
    if (!Is(dragged, kIconClass)) return 0;
  } else if (stationery) {
    if (!Exists(candidate) && !Is(dragged, kStationeryPadClass)) return 0;
  } else {
    return 0;
  }
  // Only a swallow that takes the card makes it a pad; a question leaves
  // the mini card as it is.
  if (stationery && Exists(candidate) && doSwallow) {
    // The prototype and the copy are both checked before the mini card or its card is changed, so
    // a refusal here leaves them as they were.
    if (!Exists(iNewStationery)) return 0;
    const RAMReference pad = Object_CopyNear(iNewStationery, self);
    if (!Exists(pad)) return 0;
    // The later steps use the returned reference, because making an object modifiable may answer a
    // different one from the candidate.
    const RAMReference card = Object_MakeModifiableNear(candidate, pad);
    Send(pad, operation_SetCard, Arguments(card.Value()));
    // The mini card gives up its target before it is destroyed, since the card now belongs to the
    // pad.
    MiniCard_SetTarget(dragged, nilObject);
    Object_Destroy(dragged);
    Send(card, operation_SetIsStationery, Arguments(1u));
    const RAMReference window = Gadget_Target(self);
    // A window that is up is hidden before the inherited swallow receives the pad.
    if (Window_IsOnScreen(window)) Send(window, operation_Hide);
    // The mini card no longer exists, so the inherited method must be given the pad in its place.
    dragged = pad;
  }
  return Inherited(self, operation_Swallow, Arguments(dragged.Value(), HostWord(&dot), doSwallow ? 1u : 0u)) & 0xFF;
}

namespace {

using namespace graphics_routines;

constexpr GraphicsRoutine kOperations[] = {
    {operation_Draw.Value(), DrawerGadgetCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       DrawerGadget_Draw(Ref(s));
       return 0;
     }},
    {operation_Tap.Value(), DrawerGadgetCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DrawerGadget_Tap(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Swallow.Value(), DrawerGadgetCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the last word is the Boolean: 0x100 reads as false, 0x101 as true.
       return DrawerGadget_Swallow(Ref(s), Ref(a.words[0]), *P<const Dot>(a.words[1]), (W(a.words[2]) & 0xFF) != 0);
     }},
    {operation_Touch.Value(), DrawerGadgetCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return DrawerGadget_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_Highlighted.Value(), DrawerGadgetCode(4), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_SetHighlighted.Value(), DrawerGadgetCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DrawerGadget_SetHighlighted(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_CalcBoundsBox.Value(), DrawerGadgetCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DrawerGadget_CalcBoundsBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_Press.Value(), DrawerGadgetCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return DrawerGadget_Press(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_TargetChanged.Value(), DrawerGadgetCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       DrawerGadget_TargetChanged(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Each name must stand beside the code word its routine has in kOperations, or it would name
// another routine.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"DrawerGadget_Draw", DrawerGadgetCode(0)},           {"DrawerGadget_Tap", DrawerGadgetCode(1)},
    {"DrawerGadget_Swallow", DrawerGadgetCode(2)},        {"DrawerGadget_Touch", DrawerGadgetCode(3)},
    {"DrawerGadget_Highlighted", DrawerGadgetCode(4)},    {"DrawerGadget_SetHighlighted", DrawerGadgetCode(5)},
    {"DrawerGadget_CalcBoundsBox", DrawerGadgetCode(6)},  {"DrawerGadget_Press", DrawerGadgetCode(7)},
    {"DrawerGadget_TargetChanged", DrawerGadgetCode(8)},
};

const ImageIndexical kIndexicals[] = {
    {"iNewStationery", &iNewStationery},
};

}  // namespace

std::span<const SystemMethod> DrawerGadgetOperations() { return kMethods; }

void EnterDrawerGadgetRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
