/*
 * Draws a corridor door, closed or standing open, and keeps its size, place and label in step with
 * the corridor around it. The highlighted state is what makes a door open: drawing, the label's
 * place and the bounds follow from it. Changes to highlight or origin hold back the inherited
 * redraw marking and then mark the door once themselves, while a change of width is passed to the
 * corridor so that neighbours move along. Coupons and text have a special path for the storeroom's
 * door. The tables near the end turn raw argument words into these calls.
 */
#include "ViewSystem/Corridors/Door.h"

#include <algorithm>

#include "SystemNumbers.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "BuildingBlocks/Text/Text.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Corridors/Corridor.h"
#include "ViewSystem/Corridors/CorridorLayout.h"
#include "ViewSystem/Corridors/CorridorsCodeWords.h"
#include "ViewSystem/Corridors/HasDoorway.h"
#include "ViewSystem/Scenes/HasDestination.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/ViewFramework/HasLock.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Door.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Door.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "System.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kDoorClass == Door_);

using namespace entrances_asking;

namespace {

constexpr uint32_t kLight = 0xFFAAAAAA;  // alpha 255, red, green and blue 170
constexpr uint32_t kDark = 0xFF555555;   // alpha 255, red, green and blue 85
constexpr uint32_t kOpenFillMode = 32;
// Where the picture stands: this far below the content's top, and moved
// left while the door is open, as the knob is.
constexpr int32_t kImageDrop = 10752;
constexpr int32_t kImageOpenShift = 768;
constexpr int32_t kKnobOpenShift = 2048;
constexpr int32_t kOpenDepth = 2048;

// An empty or inverted box is dropped. DrawOpenHighlight relies on this, since the light strips
// above and below the leaf shrink to nothing at the hinge.
void Fill(const Box& box, uint32_t colour) {
  if (box.left >= box.right || box.top >= box.bottom) return;
  FillBox(CurrentCanvas(), CurrentClip(), &box, colour, kOpenFillMode);
}

void Paint(const Box& box) {
  if (box.left >= box.right || box.top >= box.bottom) return;
  Canvas_PaintBox(CurrentCanvas(), CurrentClip(), &box);
}

// With no canvas, or a size that is not positive, a pixel counts as 256 units, so the lines drawn
// from it never lose their thickness.
Dot PixelSize() {
  PixelDot size{};
  const RAMReference canvas = CurrentCanvas();
  if (Exists(canvas)) ObjectMethod(canvas.Value(), kPixelSizeOperation, Arguments(&size));
  return {size.h > 0 ? size.h : 256, size.v > 0 ? size.v : 256};
}

void DrawImageAt(RAMReference image, Dot at) {
  if (Exists(image)) Ask(image, kDrawImageOperation, Arguments(HostWord(&at)));
}

}  // namespace

// The hinge is at the left and the opening at the right, d units wide. Everything is built from
// strips a pixel or more thick, and the right and bottom strips reach one pixel past the box, so a
// clip set to the box itself would cut them off.
void DrawOpenHighlight(const Box& box, int32_t d, bool frameOnly) {
  const Dot p = PixelSize();
  const int32_t left = box.left, right = box.right;
  int32_t top = box.top, bottom = box.bottom;
  // The frame: the right edge, the top, and the band just inside the right.
  Fill({right, top, right + p.h, bottom + p.v}, kLight);
  Fill({left + p.h, top, right - p.h, top + p.v}, kLight);
  Fill({right - d, top, right, bottom + p.v}, kLight);
  // The edge of the opening.
  if (!frameOnly) {
    // With the leaf drawn, the opening's edge is shortened by d at both ends to meet the leaf's
    // corners; a frame alone has it at full height.
    top += d;
    bottom -= d;
  }
  Paint({right - d - p.h, top, right - d, bottom + p.v});
  if (frameOnly) return;
  // The leaf, in eight slices from the band leftward: its top edge rises
  // and its bottom edge falls toward the hinge.
  top = box.top;
  // Both ends were moved inward for the edge above, and the slices need the full box again.
  bottom = box.bottom;
  const int32_t w = right - d - left;
  // For a box 32768 wide with d = 2048, w is 30720, each slice is 3840 wide and the edges move 256
  // a slice. The top edge starts 2048 below the box's top and stands 256 below it in the eighth
  // slice. Division drops remainders, so up to 7 units at the hinge can stay outside the slices.
  const int32_t slice = w / 8, rise = d / 8;
  int32_t topEdge = top + d, bottomEdge = bottom + p.v - d;
  int32_t sliceRight = right - d;
  for (int i = 0; i < 8; ++i) {
    const int32_t sliceLeft = sliceRight - slice;
    Paint({sliceLeft, topEdge - p.v, sliceRight, topEdge});
    Fill({sliceLeft, topEdge, sliceRight, topEdge + p.v}, kDark);
    Fill({sliceLeft, top, sliceRight, topEdge - p.v}, kLight);
    topEdge -= rise;
    Paint({sliceLeft, bottomEdge, sliceRight, bottomEdge + p.v});
    // The dark line and the light strip belong to this slice's edge, so its position is kept
    // before bottomEdge moves on to the next slice.
    const int32_t oldBottomEdge = bottomEdge;
    bottomEdge += rise;
    Fill({sliceLeft, oldBottomEdge - p.v, sliceRight, oldBottomEdge}, kDark);
    Fill({sliceLeft, oldBottomEdge + p.v, sliceRight, bottom + p.v}, kLight);
    sliceRight = sliceLeft;
  }
  // The first slice's dark lines ran over both ends of the opening's edge, so the edge is painted
  // again on top.
  Paint({right - d - p.h, top + d, right - d, bottom + p.v - d});
  Fill({left, top + p.v, left + p.h, bottom}, kDark);
}

// Draws in layers: background, knob, lock, picture, then the open leaf over them. Each clip is put
// back on the way out, even when drawing throws, because the current clip is shared with whatever
// draws next.
void Door_Draw(RAMReference self) {
  const bool open = Viewable_Highlighted(self);
  Box bounds = BoxOf(self, operation_BoundsBox);
  // In a corridor the background stops at the floor line, so that the door does not paint over the
  // floor. Elsewhere there is no floor line and the full bounds are used.
  if (const auto floor = CorridorFloorLineAbove(self)) bounds.bottom = std::min(bounds.bottom, *floor);
  {
    const RAMReference saved = IntersectCurrentClipBox(&bounds);
    try {
      // The background is drawn as for a closed door, since the open look is added at the end.
      // Viewable_SetHighlighted is called directly, not through the door's own operation, so the
      // bounds are not recomputed and no redraw is asked for in the middle of drawing.
      if (open) {
        DontDirty();
        Viewable_SetHighlighted(self, false);
        DoDirty();
      }
      Ask(self, operation_DrawBackground);
      if (open) {
        DontDirty();
        Viewable_SetHighlighted(self, true);
        DoDirty();
      }
    } catch (...) {
      SetCurrentClip(saved);
      throw;
    }
    SetCurrentClip(saved);
  }
  const Box content = BoxOf(self, operation_ContentBox);
  const RAMReference saved = IntersectCurrentClipBox(&content);
  try {
    const RAMReference knob(ReadReferenceField(self, _Door_knobImage_fixedOffset_));
    const RAMReference lock = HasLock_Lock(self);
    if (Exists(knob) || Exists(lock)) {
      // The knob's centre is measured leftward from the content's right edge and down from its
      // top, so it keeps its distance from that edge when the door is resized. With the right edge
      // at 30000 and a field of 4000 it stands at 26000, or at 23952 when open.
      Dot at{content.right - int32_t(ReadWordField(self, _Door_knobCenter_h_fixedOffset_)),
             content.top + int32_t(ReadWordField(self, _Door_knobCenter_v_fixedOffset_))};
      if (open) at.h -= kKnobOpenShift;
      DrawImageAt(knob, at);
      // The lock goes at the same point after the knob and so covers it.
      if (Exists(lock)) DrawImageAt(Ask(lock, operation_Image), at);
    }
    const RAMReference image = HasDoorway_Image(self);
    if (Exists(image))
      DrawImageAt(image, {(content.left + content.right) / 2 - (open ? kImageOpenShift : 0), content.top + kImageDrop});
  } catch (...) {
    SetCurrentClip(saved);
    throw;
  }
  SetCurrentClip(saved);
  // This comes after the clip is restored because the highlight reaches a pixel beyond the content
  // box.
  if (open) DrawOpenHighlight(content, kOpenDepth, false);
}

// Fits the door's width to its label. Without a label or a text style the label counts as 0 wide,
// which gives the narrowest door.
void Door_AdjustSize(RAMReference self) {
  const RAMReference label = Ask(self, operation_Label);
  int32_t labelWidth = 0;
  if (Exists(label)) {
    const RAMReference style = Ask(self, operation_TextStyle, Arguments(uint32_t(-2)));
    if (Exists(style)) labelWidth = TextWidthInStyle(label, style);
  }
  Box content = BoxOf(self, operation_ContentBox);
  const int32_t difference = DoorWidthForLabel(labelWidth) - (content.right - content.left);
  if (difference == 0) return;
  const int32_t oldRight = content.right;
  // Only the right edge moves. A door from 20000 to 43040 whose label is 26000 wide needs 28048,
  // so the difference is 5008 and the right edge becomes 48048.
  content.right += difference;
  Ask(self, operation_SetContentBox, Arguments(HostWord(&content)));
  const RAMReference corridor = Viewable_Superview(self);
  if (Is(corridor, kCorridorClass)) {
    DontDirty();
    try {
      // The space goes in 256 units right of the old edge, so the objects beyond it move and the
      // door, whose left lies before it, stays. A negative difference closes space, travelling as
      // an unsigned word.
      Ask(corridor, operation_InsertSpace, Arguments(uint32_t(difference), uint32_t(oldRight + 256)));
    } catch (...) {
      DoDirty();
      throw;
    }
    DoDirty();
  }
}

// The old state is read before the inherited call changes it. That call is made even when nothing
// changes; the bounds and redraw work is done only for a real change, and after DoDirty, so that
// it is not held back too.
void Door_SetHighlighted(RAMReference self, bool on) {
  const bool was = Viewable_Highlighted(self);
  DontDirty();
  try {
    InheritedObjectMethod(kDoorClass, self.Value(), operation_SetHighlighted, Arguments(on ? 1u : 0u));
  } catch (...) {
    DoDirty();
    throw;
  }
  DoDirty();
  if (was == on) return;
  Ask(self, operation_BoundsChanged);
  Ask(self, operation_DirtyBounds);
}

// The order matters: DirtyHide must run while the door is still at its old place and DirtyShow
// once it has moved, so that both areas are redrawn. An unchanged origin costs nothing.
void Door_SetRelativeOrigin(RAMReference self, Dot origin) {
  if (DotOf(self, operation_RelativeOrigin) == origin) return;
  Ask(self, operation_DirtyHide);
  DontDirty();
  try {
    InheritedObjectMethod(kDoorClass, self.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&origin)));
  } catch (...) {
    DoDirty();
    throw;
  }
  DoDirty();
  Ask(self, operation_BoundsChanged);
  Ask(self, operation_DirtyShow);
}

namespace {

// The word is made as a temporary text for the comparison and destroyed again before returning.
// When the comparing intrinsic is not entered, the answer is no.
bool IsStoreroomDoorWord(RAMReference text) {
  if (!Exists(text)) return false;
  const RAMReference word = NewTextFromLiteral(kStoreroomDoorWord);
  const bool similar = IntrinsicEntered(kIsTextSimilarIntrinsic) &&
                       (Intrinsic(kIsTextSimilarIntrinsic, text.Value(), Arguments(word.Value())) & 0xFF) != 0;
  Object_Destroy(word);
  return similar;
}

constexpr ClassNumber kShadowCouponClass{25};
constexpr ClassNumber kImageCouponClass{58};
constexpr ClassNumber kTextCouponClass{200};
// The label stands this far below the picture's lowest reach, and moves
// left with the open door.
constexpr int32_t kLabelDrop = 11008;
constexpr int32_t kLabelOpenShift = 768;

bool IsStoreroomDoor(RAMReference self) {
  const RAMReference destination = HasDestination_Destination(self);
  // Both references must exist before their IDs are compared, so a door leading nowhere never
  // matches a missing storeroom.
  return Exists(destination) && Exists(iStoreroom) && Object_DirectID(destination) == Object_DirectID(iStoreroom);
}

bool AuthoringMode() {
  return Exists(iSystem) && ReadBitField(iSystem, TAVEL_BIT_FIELD(_System_authoringMode_fixedOffset_)) != 0;
}

}  // namespace

// Starts from the inherited box and adjusts it in place, passing on the inherited answer. Only
// label location 0 with a picture moves the label vertically.
bool Door_CalcLabelBox(RAMReference self, Box* box) {
  const bool answer = (InheritedObjectMethod(kDoorClass, self.Value(), operation_CalcLabelBox, Arguments(HostWord(box))) &
                       0xFF) != 0;
  const RAMReference image = HasDoorway_Image(self);
  if (Ask(self, operation_LabelLoc).Value() == 0 && Exists(image)) {
    Box thickness{};
    Ask(image, kThicknessOperation, Arguments(HostWord(&thickness)));
    const int32_t height = box->bottom - box->top;
    // The picture's origin is 10752 below the content's top, so 11008 leaves the label 256 below
    // its lowest reach. With the top at 5000 and a reach of 6000 the label starts at 22008; its
    // height is kept.
    box->top = BoxOf(self, operation_ContentBox).top + thickness.bottom + kLabelDrop;
    box->bottom = box->top + height;
  }
  if (Viewable_Highlighted(self)) {
    // Both edges move, so the width stays; the shift equals the open picture's, which keeps the
    // two aligned.
    box->left -= kLabelOpenShift;
    box->right -= kLabelOpenShift;
  }
  return answer;
}

// The order decides: shadows are refused and images taken before the inherited rule is asked. Text
// that meets neither special condition is not refused here but left to that rule.
bool Door_CanAcceptCoupon(RAMReference self, RAMReference coupon, uint32_t part) {
  if (Is(coupon, kShadowCouponClass)) return false;
  if (Is(coupon, kImageCouponClass)) return true;
  if (Is(coupon, kTextCouponClass)) {
    if (AuthoringMode()) return true;
    if (IsStoreroomDoor(self) && IsStoreroomDoorWord(Ask(coupon, operation_CouponObject))) return true;
  }
  return (InheritedObjectMethod(kDoorClass, self.Value(), operation_CanAcceptCoupon, Arguments(coupon.Value(), part)) &
          0xFF) != 0;
}

void Door_ApplyText(RAMReference self, const ArgumentWords& arguments) {
  // The same test as in Door_CanAcceptCoupon. On a match the text is used up as a trigger and does
  // not reach the inherited routine, so it is not applied to the door.
  if (IsStoreroomDoor(self) && IsStoreroomDoorWord(RAMReference(uint32_t(arguments.words[0])))) {
    IntrinsicIfEntered(kActivateTribblesIntrinsic);
    return;
  }
  InheritedObjectMethod(kDoorClass, self.Value(), operation_ApplyText, arguments);
}

namespace {

using namespace graphics_routines;

constexpr GraphicsRoutine kOperations[] = {
    {operation_DefaultReceiverForSelf.Value(), DoorCode(0),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iHallway.Value(); }},
    {operation_Draw.Value(), DoorCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Door_Draw(Ref(s));
       return 0;
     }},
    {operation_CalcOpaqueBox.Value(), DoorCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The opaque box is trimmed to the floor line just as Door_Draw clips the background;
       // otherwise the door would claim to cover floor that it does not paint.
       const ArgumentWord answer = InheritedObjectMethod(kDoorClass, s, operation_CalcOpaqueBox, a);
       if (const auto floor = CorridorFloorLineAbove(Ref(s))) {
         Box* box = P<Box>(a.words[0]);
         box->bottom = std::min(box->bottom, *floor);
       }
       return answer;
     }},
    {operation_SetImage.Value(), DoorCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The new picture must be in place first, since the bounds and the redraw that follow
       // depend on it.
       InheritedObjectMethod(kDoorClass, s, operation_SetImage, a);
       ObjectMethod(s, operation_BoundsChanged);
       ObjectMethod(s, operation_DirtyContent);
       return 0;
     }},
    {operation_SetHighlighted.Value(), DoorCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Door_SetHighlighted(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_SetRelativeOrigin.Value(), DoorCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Door_SetRelativeOrigin(Ref(s), *P<const Dot>(a.words[0]));
       return 0;
     }},
    {operation_ApplyText.Value(), DoorApplyTextCode,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Door_ApplyText(Ref(s), a);
       return 0;
     }},
    {operation_CalcLabelBox.Value(), CorridorAddedCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Door_CalcLabelBox(Ref(s), P<Box>(a.words[0])) ? 1 : 0; }},
    {operation_CanAcceptCoupon.Value(), CorridorAddedCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Door_CanAcceptCoupon(Ref(s), Ref(a.words[0]), W(a.words[1])) ? 1 : 0;
     }},
    {operation_AdjustSize.Value(), DoorCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Door_AdjustSize(Ref(s));
       return 0;
     }},
};

// An intrinsic has no receiver: its first word is already the first argument, here the box, and
// the argument list starts with the depth.
constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_DrawOpenHighlight.Value(), CorridorAddedCode(12),
     [](ArgumentWord box, A a, uint32_t) -> ArgumentWord {
       DrawOpenHighlight(*P<const Box>(box), int32_t(W(a.words[0])), (W(a.words[1]) & 0xFF) != 0);
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);
constexpr auto kIntrinsicMethods = MethodsOf(kIntrinsics);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Door_DefaultReceiverForSelf", DoorCode(0)}, {"Door_Draw", DoorCode(1)},
    {"Door_CalcOpaqueBox", DoorCode(2)},          {"Door_SetImage", DoorCode(3)},
    {"Door_SetHighlighted", DoorCode(4)},         {"Door_AdjustSize", DoorCode(5)},
    {"Door_SetRelativeOrigin", DoorCode(6)},     {"Door_ApplyText", DoorApplyTextCode},
    {"Door_CalcLabelBox", CorridorAddedCode(10)}, {"Door_CanAcceptCoupon", CorridorAddedCode(11)},
    {"Door_DrawOpenHighlight", CorridorAddedCode(12)},
};

}  // namespace

std::span<const SystemMethod> DoorOperations() { return kMethods; }
std::span<const SystemMethod> DoorIntrinsics() { return kIntrinsicMethods; }

// Operations and intrinsics are separate tables, while kRoutineNames covers both, so a routine
// added to either needs its name there under the same code word.
void EnterDoorRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
