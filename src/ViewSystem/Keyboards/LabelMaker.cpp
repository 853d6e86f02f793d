/*
 * Collects typed characters in a text, shows it in a box at the maker's left edge and turns it
 * into a draggable coupon. Keys arrive in LabelMaker_TypeKeys, which appends to or shortens the
 * text and has the bounds recalculated. CalcCouponBox is the one source of the box's geometry:
 * drawing, bounds and hit testing all go through it, so they stay in agreement. A touch that
 * starts in the box goes to LabelMaker_Touch, which copies the text into a coupon, clears the
 * maker and tracks the drag. Showing the maker makes it accept typing, and unlinking it clears the
 * text.
 */
#include "ViewSystem/Keyboards/LabelMaker.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "Input/AcceptsTyping.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Keyboards/KeyboardsCodeWords.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextCoupon.h"
#include "ViewSystem/TextEditing/TextStyleCoupon.h"
#include "ViewSystem/ViewFramework/Coupon.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "LabelMaker.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "LabelMaker.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Stops the build if the header's class number and the generated one differ.
static_assert(kLabelMakerClass == LabelMaker_);

using namespace windows_asking;

namespace {

constexpr uint32_t kFieldsEnd = _LabelMaker_fixedOffset_ + _LabelMaker_leafSize_;
constexpr char16_t kBackspace = 0x08;
constexpr char16_t kReturn = 0x0D;
constexpr char16_t kLineFeed = 0x0A;

// An object of the class may still be too short to hold the fields, so its size is checked before
// any read or write.
bool HasFields(RAMReference maker) {
  return Is(maker, kLabelMakerClass) && Object_FixedSize(Object_DirectID(maker)) >= kFieldsEnd;
}

// Asks through the operation, so the maker's own TextStyle override answers.
RAMReference LabelStyle(RAMReference maker) { return Ask(maker, operation_TextStyle, Arguments(uint32_t(kLabelStylePart))); }

// The typed text, made on first use so that a maker coming from the image
// still has a text it may change.
RAMReference TextToChange(RAMReference maker) {
  RAMReference text = LabelMaker_CouponText(maker);
  // Without the fields there is nowhere to keep a new text, so nil goes back and Append then does
  // nothing.
  if (Exists(text) || !HasFields(maker)) return text;
  text = Object_NewTransient(kTextClass, 0);
  WriteReferenceField(Object_DirectID(maker), _LabelMaker_couponText_fixedOffset_, text);
  return text;
}

// A missing text has length 0, so DeleteLast treats it like an empty one.
uint32_t LengthOf(RAMReference text) { return Exists(text) ? Send(text, operation_TextLength) : 0; }

// The box's right edge is fixed and a wider text pushes only the left edge out, so dirtying the
// new bounds afterwards covers the old box too.
void Append(RAMReference maker, char16_t character) {
  const RAMReference text = TextToChange(maker);
  if (!Exists(text)) return;
  Send(text, operation_AppendCharacter, Arguments(uint32_t(character)));
  Send(maker, operation_BoundsChanged);
  Send(maker, operation_DirtyBounds);
}

void DeleteLast(RAMReference maker) {
  const RAMReference text = LabelMaker_CouponText(maker);
  const uint32_t length = LengthOf(text);
  // Besides giving the user a signal, this return keeps length - 1 below from wrapping round to a
  // huge number.
  if (length == 0) {
    Honk();
    return;
  }
  // The box shrinks, so the old area has to be marked before the text changes; marking only the
  // new bounds would leave the old left end on screen.
  Send(maker, operation_DirtyHide);
  // The position counts the characters that stay in front: with 5 characters, 4 is passed and the
  // fifth goes.
  Send(text, operation_DeleteCharacterAfter, Arguments(length - 1));
  Send(maker, operation_BoundsChanged);
  Send(maker, operation_DirtyShow);
}

// Stays all zero without a coupon border, so the hit box then equals the coupon box.
Box LeftBorderThickness() {
  Box thickness{};
  if (Exists(iCouponBorder)) Send(iCouponBorder, operation_BorderThickness, Arguments(HostWord(&thickness)));
  return thickness;
}

// Judged by where the touch began, so a pen that has since moved off the box still counts as
// touching it.
bool StartsInCouponBox(RAMReference maker, RAMReference touchInput) {
  if (!Exists(touchInput)) return false;
  Dot start{};
  TouchInput_StartPoint(touchInput, &start);
  return Viewable_InsidePart(maker, start) == kCouponBoxPart;
}

}  // namespace

// The right edge hangs on the maker's content and the left edge follows the text. With content
// left 0x5000, top 0, bottom 0x2000 and a text 0x3000 wide, right is 0x5400, left 0x1C00, top
// 0xB00 and bottom 0x1F00.
void CalcCouponBox(RAMReference maker, RAMReference text, RAMReference style, Box* box) {
  Box content{};
  Viewable_ContentBox(maker, &content);
  // Without a text the width is 0, which leaves a box of just the margin, 8 pixels wide.
  const int32_t width = Exists(text) ? TextWidthInStyle(text, style) : 0;
  box->right = content.left + kCouponBoxOverlap;
  box->left = box->right - width - kCouponBoxMargin;
  // The raise is halved together with the sum, so 0xA00 lifts the top by 0x500, or 5 pixels, above
  // the centre.
  box->top = (content.top + content.bottom - kCouponBoxRaise) >> 1;
  box->bottom = box->top + kCouponBoxHeight;
}

RAMReference LabelMaker_CouponText(RAMReference maker) {
  return HasFields(maker) ? ReadReferenceField(Object_DirectID(maker), _LabelMaker_couponText_fixedOffset_) : nilObject;
}

// Bounds and hit test both use this box, so the border to the left of the coupon box is redrawn
// and touched along with it.
Box LabelMaker_CouponHitBox(RAMReference maker) {
  Box box{};
  CalcCouponBox(maker, LabelMaker_CouponText(maker), LabelStyle(maker), &box);
  box.left -= LeftBorderThickness().left;
  return box;
}

uint32_t LabelMaker_TypeKeys(RAMReference maker, const char16_t* keys, uint32_t count) {
  if (count == 0 || keys == nullptr) return 0;
  // One character a call: a keyboard hands the rest over in later calls.
  const char16_t key = keys[0];
  // Everything from the space upward is text; of the control characters only return and backspace
  // have a meaning here.
  if (key >= 0x20) {
    Append(maker, key);
  } else if (key == kReturn) {
    // Return is stored as a line feed, so the text itself never receives 0x0D from typing.
    Append(maker, kLineFeed);
  } else if (key == kBackspace) {
    DeleteLast(maker);
  } else {
    Honk();
  }
  // A refused key counts as taken as well, so that the caller moves past it instead of offering it
  // again.
  return 1;
}

// Marks the old area while the text is still there to measure, then the smaller one. The text
// object is emptied but stays in its field for further typing.
void LabelMaker_Clear(RAMReference maker) {
  Send(maker, operation_DirtyHide);
  const RAMReference text = LabelMaker_CouponText(maker);
  if (Exists(text)) Send(text, operation_DeleteText);
  Send(maker, operation_BoundsChanged);
  Send(maker, operation_DirtyShow);
}

RAMReference LabelMaker_Touch(RAMReference maker, RAMReference touchInput) {
  // A touch that began elsewhere is the ordinary touch of the inherited class, whose result is
  // passed back.
  if (!StartsInCouponBox(maker, touchInput))
    return RAMReference(InheritedFrom(kLabelMakerClass, maker, operation_Touch, Arguments(touchInput.Value())));
  Dot start{};
  TouchInput_StartPoint(touchInput, &start);
  PlaySound(iCopySound);
  RAMReference coupon;
  {
    // No dirtying while the coupon is filled, moved to the screen and placed; otherwise
    // half-finished states could be marked for redrawing.
    DirtyingSuspended suspended;
    // A copy of the image's pasted-text coupon, or a plain text coupon.
    coupon = NewTextCouponNear(iScreen);
    Send(coupon, operation_SetMode, Arguments(1u));
    // The coupon keeps a copy of its own: the maker's text is cleared next.
    Send(coupon, operation_GiveObjectToCoupon, Arguments(TextToChange(maker).Value(), 0u));
    Viewable_SwitchContainer(coupon, Object_DirectID(iScreen));
    Viewable_SetOrigin(coupon, start);
  }
  // Has to stand after the block: inside it, dirtying is still suspended.
  Send(coupon, operation_DirtyShow);
  LabelMaker_Clear(maker);
  // Holding the option key at the start of the touch keeps the keyboard up, for typing another
  // label.
  if (!TouchInput_StartOptionKey(touchInput) && Exists(iCurrentKeyboard)) Send(iCurrentKeyboard, operation_Hide);
  // Tracking comes last, so the maker is already empty when the coupon starts to follow the pen.
  Send(coupon, operation_DragTrack, Arguments(touchInput.Value(), 0u, 0u));
  return maker;
}

void LabelMaker_Draw(RAMReference maker) {
  const RAMReference text = LabelMaker_CouponText(maker);
  const RAMReference style = LabelStyle(maker);
  Box box{};
  CalcCouponBox(maker, text, style, &box);
  // The box lies partly outside the maker, so what is behind it is erased before the border and
  // text are drawn.
  if (const RAMReference canvas = CurrentCanvas(); !canvas.IsNil()) Canvas_EraseBox(canvas, CurrentClip(), &box);
  if (Exists(iCouponBorder)) ObjectMethod(iCouponBorder.Value(), kDrawBorderOperation, Arguments(HostWord(&box), 0u));
  if (Exists(text)) {
    // The inset is half of the box's margin, so the text ends exactly at the maker's content edge.
    // For a box with left 0x1C00 and bottom 0x1F00 the baseline starts at 0x2000, 0x1900, and a
    // text 0x3000 wide ends at 0x5000.
    const Dot baseline{box.left + kCouponTextInset, box.bottom - kCouponTextBaselineRaise};
    PaintText(text, &baseline, style);
  }
  // Drawn last, so the maker itself lies over the strip where the box overlaps it.
  InheritedFrom(kLabelMakerClass, maker, operation_Draw);
}

namespace {

using namespace graphics_routines;
using keyboards_code_words::LabelMakerCode;

// Takes the inherited bounds and widens them by the hit box, which otherwise would lie outside the
// area that dirtying covers.
void CalcBounds(RAMReference maker, Box* box) {
  InheritedFrom(kLabelMakerClass, maker, operation_CalcBoundsBox, Arguments(HostWord(box)));
  const Box coupon = LabelMaker_CouponHitBox(maker);
  Box united{};
  UnionBox(united, *box, coupon);
  *box = united;
}

int32_t InsidePart(RAMReference maker, const Dot& dot) {
  // The inherited operation gets a writable address, so it is given a copy and the caller's dot
  // stays unchanged.
  Dot at = dot;
  const int32_t part = int32_t(InheritedFrom(kLabelMakerClass, maker, operation_CalcInsidePart, Arguments(HostWord(&at))));
  // The inherited parts win, so in the overlap the coupon box answers only where they claim
  // nothing.
  if (part != 0) return part;
  return Inside(LabelMaker_CouponHitBox(maker), dot) ? kCouponBoxPart : 0;
}

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_MoveTouch.Value(), LabelMakerCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A moving touch that began in the box tears the coupon off instead of moving the maker.
       if (StartsInCouponBox(Ref(s), Ref(a.words[0]))) {
         LabelMaker_Touch(Ref(s), Ref(a.words[0]));
         return 0;
       }
       return InheritedFrom(kLabelMakerClass, Ref(s), operation_MoveTouch, Arguments(a.words[0]));
     }},
    {operation_CanAcceptCoupon.Value(), LabelMakerCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Text style coupons are accepted at once; the inherited check decides on the others.
       if (Is(Ref(a.words[0]), kTextStyleCouponClass)) return 1;
       return InheritedFrom(kLabelMakerClass, Ref(s), operation_CanAcceptCoupon, Arguments(a.words[0], a.words[1]));
     }},
    {operation_Draw.Value(), LabelMakerCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LabelMaker_Draw(Ref(s));
       return 0;
     }},
    {operation_CalcInsidePart.Value(), LabelMakerCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(InsidePart(Ref(s), *P<const Dot>(a.words[0])));
     }},
    {operation_Tap.Value(), LabelMakerCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Tapping also discards the text, because the Unlink override sends Clear before it goes on
       // to the inherited one.
       Send(Ref(s), operation_Unlink);
       Send(Ref(s), operation_PlaySound);
       return 0;
     }},
    {operation_AutoMove.Value(), LabelMakerCode(5), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_TypeKeys.Value(), LabelMakerCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return LabelMaker_TypeKeys(Ref(s), P<const char16_t>(a.words[0]), W(a.words[1]));
     }},
    {operation_Touch.Value(), LabelMakerCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return LabelMaker_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_CalcBoundsBox.Value(), LabelMakerCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CalcBounds(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_Unlink.Value(), LabelMakerCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Cleared first, while the maker is still linked and its old area can be marked.
       Send(Ref(s), operation_Clear);
       return InheritedFrom(kLabelMakerClass, Ref(s), operation_Unlink);
     }},
    {operation_Clear.Value(), LabelMakerCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LabelMaker_Clear(Ref(s));
       return 0;
     }},
    {operation_AboutToShow.Value(), LabelMakerCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Makes the maker ask for the typing before the inherited preparations for showing run.
       Send(Ref(s), operation_AcceptTyping);
       return InheritedFrom(kLabelMakerClass, Ref(s), operation_AboutToShow);
     }},
    // Whatever part is asked for, the style is the label style.
    {operation_TextStyle.Value(), LabelMakerCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return InheritedFrom(kLabelMakerClass, Ref(s), operation_TextStyle, Arguments(uint32_t(kLabelStylePart)));
     }},
    {operation_SetTextStyle.Value(), LabelMakerCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The requested part is replaced by the label part, the same one TextStyle reads, so a
       // style set here is the one the text is drawn in.
       return InheritedFrom(kLabelMakerClass, Ref(s), operation_SetTextStyle,
                            Arguments(a.words[0], uint32_t(kLabelStylePart)));
     }},
};

// Slots here must follow kOperations, since the code word is all that links a name to its routine.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"LabelMaker_MoveTouch", LabelMakerCode(0)},      {"LabelMaker_CanAcceptCoupon", LabelMakerCode(1)},
    {"LabelMaker_Draw", LabelMakerCode(2)},           {"LabelMaker_CalcInsidePart", LabelMakerCode(3)},
    {"LabelMaker_Tap", LabelMakerCode(4)},            {"LabelMaker_AutoMove", LabelMakerCode(5)},
    {"LabelMaker_TypeKeys", LabelMakerCode(6)},       {"LabelMaker_Touch", LabelMakerCode(7)},
    {"LabelMaker_CalcBoundsBox", LabelMakerCode(8)},  {"LabelMaker_Unlink", LabelMakerCode(9)},
    {"LabelMaker_Clear", LabelMakerCode(10)},         {"LabelMaker_AboutToShow", LabelMakerCode(11)},
    {"LabelMaker_TextStyle", LabelMakerCode(12)},     {"LabelMaker_SetTextStyle", LabelMakerCode(13)},
};

}  // namespace

void EnterLabelMakerRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
