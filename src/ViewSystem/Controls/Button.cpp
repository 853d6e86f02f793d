#include "ViewSystem/Controls/Button.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "Input/Fingerprint.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Controls/ButtonBorder.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/ViewFramework/BackgroundWithBorder.h"
#include "ViewSystem/ViewFramework/HasBorder.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/ViewImages.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Button.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Button.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kButtonClass == Button_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentButton;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSquareButtonBorderUp;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSquareButtonBorderDown;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStandardButtonBorderUp;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStdButton5043;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStdButton2828;

namespace {

constexpr ClassNumber kImageCouponClass{58};
constexpr ClassNumber kBorderCouponClass{57};
constexpr OperationNumber kCouponObjectOperation{0x1dc};
// The button border's colours, by part.
constexpr int32_t kInsideColourPart = -4, kInsideAltColourPart = -5, kLabelColourPart = -2;
constexpr int32_t kBodyColourPart = 1, kAltColourPart = 3;
// The label locations that move inside a bordered button with an image:
// centred (drawn at the bottom), right of the image, left of it; and the
// one a centred label takes when the border goes (below, centred).
constexpr uint32_t kLabelCentred = 0, kLabelRight = 5, kLabelLeft = 11, kLabelBelow = 8;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
bool Is(RAMReference object, ClassNumber classNumber) { return Exists(object) && Object_Implements(object, classNumber); }
bool Same(RAMReference a, RAMReference b) {
  return Exists(a) && Exists(b) && Object_DirectID(a) == Object_DirectID(b);
}
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return (Ask(object, operation, arguments) & 0xFF) != 0;
}
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kButtonClass, self.Value(), operation, arguments));
}
// Viewable's own method, passing over the stamp's.
uint32_t AsView(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kStampClass, self.Value(), operation, arguments));
}
Box BoxAnswer(RAMReference object, OperationNumber operation) {
  Box box{};
  Ask(object, operation, Arguments(HostWord(&box)));
  return box;
}
Dot DotAnswer(RAMReference object, OperationNumber operation) {
  Dot dot{};
  Ask(object, operation, Arguments(HostWord(&dot)));
  return dot;
}
void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }

bool HighlightFlag(RAMReference self) { return (Viewable_ViewFlags(self) & view_flags::kHighlighted) != 0; }
bool IsDisabled(RAMReference self) { return (Viewable_ViewFlags(self) & view_flags::kDisabled) != 0; }
RAMReference NormalBorder(RAMReference self) { return HasBorder_Border(self); }
RAMReference ImageOf(RAMReference self) {
  const RAMReference image = Stamp_Image(self);
  return Exists(image) ? image : nilObject;
}
bool ImageOnly(RAMReference self) { return NormalBorder(self).IsNil() && !ImageOf(self).IsNil(); }
RAMReference NextImageOf(RAMReference image) {
  if (!Is(image, kImageClass)) return nilObject;
  const RAMReference next(Ask(image, kNextImageOperation));
  return Exists(next) ? next : nilObject;
}
// The pressed border drawn instead of the normal one: while lit or
// disabled, when the normal border has a next image.
RAMReference PressedBorder(RAMReference self) {
  if (!HighlightFlag(self) && !IsDisabled(self)) return nilObject;
  return NextImageOf(NormalBorder(self));
}
// The width of an image: its extent left and right of its reference point.
int32_t ImageWidth(RAMReference image) {
  const Box t = BoxAnswer(image, kThicknessOperation);
  return t.left + t.right;
}

void DrawPicture(RAMReference picture, const Dot& at) { Ask(picture, kDrawImageOperation, Arguments(HostWord(&at))); }

// A standard button is drawn from its picture; false for any other.
bool DrewStandardPicture(RAMReference self, RAMReference border) {
  if (HighlightFlag(self) || IsDisabled(self)) return false;
  if (Button_PartColor(self, kBodyColourPart) != kStandardButtonColour) return false;
  if (Exists(RAMReference(Ask(self, operation_Shadow)))) return false;
  const Dot size = DotAnswer(self, operation_ContentSize);
  Dot origin = DotAnswer(self, operation_Origin);
  if (Same(border, iSquareButtonBorderUp) && size == kSquareButtonSize && Exists(iStdButton5043)) {
    origin.v -= kSquareButtonPictureRise;
    DrawPicture(iStdButton5043, origin);
    return true;
  }
  if (Same(border, iStandardButtonBorderUp) && size == kSmallButtonSize && Exists(iStdButton2828)) {
    DrawPicture(iStdButton2828, origin);
    return true;
  }
  return false;
}

}  // namespace

RAMReference Button_Border(RAMReference self) {
  const RAMReference pressed = PressedBorder(self);
  return pressed.IsNil() ? NormalBorder(self) : pressed;
}

void Button_SetBorder(RAMReference self, RAMReference border) {
  const uint32_t location = Viewable_LabelLoc(self);
  const bool hasBorder = !NormalBorder(self).IsNil();
  if (location == kLabelCentred && hasBorder && border.IsNil())
    Ask(self, operation_SetLabelLoc, Arguments(kLabelBelow));
  else if (location == kLabelBelow && !hasBorder && !border.IsNil())
    Ask(self, operation_SetLabelLoc, Arguments(kLabelCentred));
  HasBorder_SetBorder(self, border);
}

void Button_Draw(RAMReference self) {
  const RAMReference image = ImageOf(self);
  const RAMReference border = Button_Border(self);
  const bool highlighted = HighlightFlag(self);
  if (!(border.IsNil() && !image.IsNil()) && !DrewStandardPicture(self, border))
    Ask(self, operation_DrawBackground);
  // A disabled button shows its border and background, not its image.
  if (IsDisabled(self) || image.IsNil()) return;
  const Dot origin = DotAnswer(self, operation_ImageOrigin);
  const RAMReference next = highlighted ? NextImageOf(image) : nilObject;
  if (!border.IsNil()) {
    ClipWithin clip(BoxAnswer(self, operation_BoundsBox));
    DrawPicture(next.IsNil() ? image : next, origin);
    return;
  }
  if (!next.IsNil())
    DrawPicture(next, origin);
  else
    Viewable_DrawShadowedImage(self);
}

uint32_t Button_PartColor(RAMReference self, int32_t part) {
  const bool bordered = !NormalBorder(self).IsNil();
  if (part == kImagePart && bordered) return 0xFFFFFFFF;
  if (HighlightFlag(self) && bordered) {
    const RAMReference current = Button_Border(self);
    const int32_t borderPart = part == kBodyColourPart  ? kInsideColourPart
                               : part == kAltColourPart ? kInsideAltColourPart
                               : part == kLabelColourPart ? kLabelColourPart
                                                          : 0;
    if (borderPart != 0 && Is(current, kButtonBorderClass)) {
      const uint32_t colour = Ask(current, operation_PartColor, Arguments(uint32_t(borderPart)));
      if (colour != 0) return colour;
    }
  }
  if (IsDisabled(self)) return kDisabledButtonColour;
  return Inherited(self, operation_PartColor, Arguments(uint32_t(part)));
}

void Button_SetPartColor(RAMReference self, uint32_t colour, int32_t part) {
  if (part == kImagePart && !NormalBorder(self).IsNil()) {
    Honk();
    return;
  }
  Inherited(self, operation_SetPartColor, Arguments(colour, uint32_t(part)));
}

void Button_CalcContentBox(RAMReference self, Box* box) {
  if (ImageOnly(self))
    Stamp_CalcContentBox(self, box);
  else
    AsView(self, operation_CalcContentBox, Arguments(HostWord(box)));
  const RAMReference pressed = PressedBorder(self);
  if (pressed.IsNil()) return;
  // Content and border together stay where they are whichever border is
  // drawn.
  const Box n = BorderThicknessOf(NormalBorder(self)), p = BorderThicknessOf(pressed);
  box->left -= n.left - p.left;
  box->top -= n.top - p.top;
  box->right += n.right - p.right;
  box->bottom += n.bottom - p.bottom;
}

RAMReference Button_Touch(RAMReference self, RAMReference touchInput) {
  if (Answers(self, operation_Untouchable)) return self;
  if (IsDisabled(self) || !Answers(self, operation_Visible)) {
    Honk();
    return self;
  }
  const RAMReference previousButton = iCurrentButton;
  iCurrentButton = self;
  TouchInput_HideFingerprint();
  Ask(self, operation_PlaySound);
  const Dot start = DotAnswer(touchInput, kStartPointOperation);
  bool inside = true;
  const bool track = !Answers(self, operation_ActOnDownstroke) && Viewable_OnScreen(self) &&
                     int32_t(Ask(self, operation_InsidePart, Arguments(HostWord(&start)))) != 0;
  if (track) {
    Ask(self, operation_SetHighlighted, Arguments(1u));
    RedrawNow();
    for (;;) {
      const bool done = Answers(touchInput, kDoneOperation);
      const Dot latest = DotAnswer(touchInput, kLatestPointOperation);
      const bool now = int32_t(Ask(self, operation_InsidePart, Arguments(HostWord(&latest)))) != 0;
      if (now != inside) Ask(self, operation_SetHighlighted, Arguments(now ? 1u : 0u));
      inside = now;
      if (done) break;
      RedrawNow();
    }
  }
  RAMReference failure;
  if (inside) {
    TouchInput_ShowFingerprint();
    failure = Try([&] { Ask(self, operation_Action); });
    TouchInput_HideFingerprint();
  }
  // The action may have destroyed its button.
  if (Exists(self)) Ask(self, operation_SetHighlighted, Arguments(0u));
  iCurrentButton = previousButton;
  if (!failure.IsNil()) Fail(failure);
  return self;
}

bool Button_Highlighted(RAMReference self) { return HighlightFlag(self) && NormalBorder(self).IsNil(); }

void Button_SetHighlighted(RAMReference self, bool on) {
  const bool changed = on != HighlightFlag(self);
  if (changed) Ask(self, operation_DirtyHide);
  DontDirty();
  Inherited(self, operation_SetHighlighted, Arguments(on ? 1u : 0u));
  DoDirty();
  if (!changed) return;
  // The pressed border may be thicker or thinner.
  Ask(self, operation_BoundsChanged);
  Ask(self, operation_DirtyShow);
}

void Button_AdjustSize(RAMReference self) {
  Inherited(self, operation_AdjustSize);
  if (!ImageOf(self).IsNil() || !Answers(self, operation_ShowLabel) || Viewable_LabelLoc(self) != kLabelCentred)
    return;
  Box label{};
  Ask(self, operation_LabelBox, Arguments(HostWord(&label)));
  label.left -= kLabelMargin;
  label.top -= kLabelMargin;
  label.right += kLabelMargin;
  label.bottom += kLabelMargin;
  const int32_t shortfall = kSmallestLabelButtonWidth - (label.right - label.left);
  if (shortfall > 0) {
    label.left -= shortfall >> 1;
    label.right += shortfall >> 1;
  }
  Ask(self, operation_SetContentBox, Arguments(HostWord(&label)));
}

void Button_ImageOrigin(RAMReference self, Dot* origin) {
  *origin = DotAnswer(self, operation_Origin);
  const RAMReference image = ImageOf(self);
  if (IsDisabled(self) || Button_Border(self).IsNil() || image.IsNil() || !Answers(self, operation_ShowLabel))
    return;
  const Box bounds = BoxAnswer(self, operation_BoundsBox);
  const Box n = BorderThicknessOf(NormalBorder(self));
  const int32_t half = ImageWidth(image) >> 1;
  switch (Viewable_LabelLoc(self)) {
    case kLabelRight:
      origin->h = bounds.left + n.left + half + kImageLabelGap;
      break;
    case kLabelLeft:
      origin->h = bounds.right - n.right - half - kImageLabelGap;
      break;
    case kLabelCentred: {
      const Box label = BoxAnswer(self, operation_LabelBox);
      origin->v = ((bounds.top + n.top + label.top) >> 1) + 0x200;
      break;
    }
    default:
      break;
  }
}

bool Button_CalcLabelBox(RAMReference self, Box* box) {
  if (IsDisabled(self)) {
    *box = {};
    return true;
  }
  const bool answer = (Inherited(self, operation_CalcLabelBox, Arguments(HostWord(box))) & 0xFF) != 0;
  const RAMReference image = ImageOf(self);
  const RAMReference current = Button_Border(self);
  if (image.IsNil() || current.IsNil()) return answer;
  const Box v = BoxAnswer(self, operation_ContentBox);
  const Box q = BorderThicknessOf(current), n = BorderThicknessOf(NormalBorder(self));
  // The content box with the normal border: the label stays put when the
  // pressed border is drawn.
  const Box r{v.left - q.left + n.left, v.top, v.right + q.right - n.right, v.bottom + q.bottom - n.bottom};
  const int32_t imageWidth = ImageWidth(image), width = box->right - box->left;
  const auto centre = [&](int32_t a, int32_t b) {
    box->left = a + ((b - a) >> 1) - (width >> 1);
    box->right = box->left + width;
  };
  switch (Viewable_LabelLoc(self)) {
    case kLabelCentred: {
      const int32_t height = box->bottom - box->top;
      box->bottom = r.bottom - kLabelBottomGap;
      box->top = box->bottom - height;
      break;
    }
    case kLabelRight:
      centre(r.left + imageWidth + kImageLabelGap, r.right);
      break;
    case kLabelLeft:
      centre(r.left, r.right - imageWidth - kImageLabelGap);
      break;
    default:
      break;
  }
  return answer;
}

bool Button_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part) {
  if (Is(coupon, kBorderCouponClass) && RAMReference(Ask(coupon, kCouponObjectOperation)).IsNil() &&
      ImageOf(self).IsNil())
    return false;
  if (Inherited(self, operation_CanAcceptCoupon, Arguments(coupon.Value(), uint32_t(part))) & 0xFF) return true;
  return Is(coupon, kImageCouponClass);
}

namespace {

using namespace graphics_routines;
using controls_code_words::ButtonCode;

template <void (*Method)(RAMReference, Box*)>
ArgumentWord BoxRoutine(ArgumentWord s, A a, uint32_t) {
  Method(Ref(s), P<Box>(a.words[0]));
  return 0;
}
ArgumentWord Yes(ArgumentWord, A, uint32_t) { return 1; }
ArgumentWord No(ArgumentWord, A, uint32_t) { return 0; }

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_CanAcceptCoupon.Value(), ButtonCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Button_CanAcceptCoupon(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1]))) ? 1 : 0;
     }},
    {operation_Border.Value(), ButtonCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Button_Border(Ref(s)).Value(); }},
    {operation_SetBorder.Value(), ButtonCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Button_SetBorder(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Draw.Value(), ButtonCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Button_Draw(Ref(s));
       return 0;
     }},
    {operation_CalcOpaqueBox.Value(), ButtonCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (ImageOnly(Ref(s)))
         *P<Box>(a.words[0]) = {};
       else
         Inherited(Ref(s), operation_CalcOpaqueBox, a);
       return 0;
     }},
    {operation_CalcInsidePart.Value(), ButtonCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (ImageOnly(Ref(s))) return uint32_t(Stamp_CalcInsidePart(Ref(s), *P<const Dot>(a.words[0])));
       return AsView(Ref(s), operation_CalcInsidePart, a);
     }},
    {operation_CanStretch.Value(), ButtonCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (ImageOnly(Ref(s))) return 0;
       return AsView(Ref(s), operation_CanStretch, a);
     }},
    {operation_AutoMove.Value(), ButtonCode(7), No},
    {operation_CanDrawIn.Value(), ButtonCode(8), Yes},
    {operation_PartColor.Value(), ButtonCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Button_PartColor(Ref(s), int32_t(W(a.words[0]))); }},
    {operation_SetPartColor.Value(), ButtonCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Button_SetPartColor(Ref(s), W(a.words[0]), int32_t(W(a.words[1])));
       return 0;
     }},
    {operation_CalcContentBox.Value(), ButtonCode(11), BoxRoutine<Button_CalcContentBox>},
    {operation_ContentSize.Value(), ButtonCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (ImageOnly(Ref(s))) {
         Stamp_ContentSize(Ref(s), P<Dot>(a.words[0]));
         return 0;
       }
       return AsView(Ref(s), operation_ContentSize, a);
     }},
    {operation_Touch.Value(), ButtonCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Button_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_Highlighted.Value(), ButtonCode(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Button_Highlighted(Ref(s)) ? 1 : 0; }},
    {operation_SetHighlighted.Value(), ButtonCode(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Button_SetHighlighted(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_AdjustSize.Value(), ButtonCode(16),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Button_AdjustSize(Ref(s));
       return 0;
     }},
    {operation_ImageOrigin.Value(), ButtonCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Button_ImageOrigin(Ref(s), P<Dot>(a.words[0]));
       return 0;
     }},
    {operation_CanContain.Value(), ButtonCode(18), No},
    {operation_CalcLabelBox.Value(), ButtonCode(19),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Button_CalcLabelBox(Ref(s), P<Box>(a.words[0])) ? 1 : 0; }},
    {operation_TimedAction.Value(), ButtonCode(20),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // A button on a timer acts as if tapped, without tracking.
       Ask(Ref(s), operation_Action);
       return 0;
     }},
    {operation_ErasablePiece.Value(), ButtonCode(21),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The button being tracked is never erased as a piece.
       if (Same(Ref(s), iCurrentButton)) return 0;
       return Inherited(Ref(s), operation_ErasablePiece, a);
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Button_CanAcceptCoupon", ButtonCode(0)}, {"Button_Border", ButtonCode(1)},
    {"Button_SetBorder", ButtonCode(2)},       {"Button_Draw", ButtonCode(3)},
    {"Button_CalcOpaqueBox", ButtonCode(4)},   {"Button_CalcInsidePart", ButtonCode(5)},
    {"Button_CanStretch", ButtonCode(6)},      {"Button_AutoMove", ButtonCode(7)},
    {"Button_CanDrawIn", ButtonCode(8)},       {"Button_PartColor", ButtonCode(9)},
    {"Button_SetPartColor", ButtonCode(10)},   {"Button_CalcContentBox", ButtonCode(11)},
    {"Button_ContentSize", ButtonCode(12)},    {"Button_Touch", ButtonCode(13)},
    {"Button_Highlighted", ButtonCode(14)},    {"Button_SetHighlighted", ButtonCode(15)},
    {"Button_AdjustSize", ButtonCode(16)},     {"Button_ImageOrigin", ButtonCode(17)},
    {"Button_CanContain", ButtonCode(18)},     {"Button_CalcLabelBox", ButtonCode(19)},
    {"Button_TimedAction", ButtonCode(20)},    {"Button_ErasablePiece", ButtonCode(21)},
};

const ImageIndexical kIndexicals[] = {
    {"iSquareButtonBorderUp", &iSquareButtonBorderUp},     {"iSquareButtonBorderDown", &iSquareButtonBorderDown},
    {"iStandardButtonBorderUp", &iStandardButtonBorderUp}, {"iStdButton5043", &iStdButton5043},
    {"iStdButton2828", &iStdButton2828},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> ButtonOperations() { return kOperationMethods; }

void EnterButtonRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
