/*
 * Draws the names of a switch's two states beside or above and below its image, sizes the switch
 * to hold them, and takes dropped text as a new name. StateNames splits the names text and
 * measures both lines; drawing and sizing build one afresh each time, so nothing measured is
 * cached. Draw places the names by working back from the content size that
 * NamedStateSwitch_AdjustSize set. A change of name, style or label location therefore has to be
 * followed by AdjustSize, as the routines here do, or names and image no longer fit together.
 */
#include "ViewSystem/ViewFramework/NamedStateSwitch.h"

#include <algorithm>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Control.h"
#include "ViewSystem/ViewFramework/ControlKindsCodeWords.h"
#include "ViewSystem/ViewFramework/Switch.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"

#define TAVEL_GENERATED_HEADER "NamedStateSwitch.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "NamedStateSwitch.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Control.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class number in the header must equal the generated one, since the inherited calls below
// start from it.
static_assert(kNamedStateSwitchClass == NamedStateSwitch_);

namespace {

constexpr ClassNumber kTextCouponClass{200};
constexpr ClassNumber kTextStyleCouponClass{28};

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return ObjectMethod(object.Value(), operation, arguments);
}
RAMReference Names(RAMReference self) { return ReadReferenceField(self, _NamedStateSwitch_stateNames_fixedOffset_); }
RAMReference Style(RAMReference self) { return ReadReferenceField(self, _NamedStateSwitch_stateStyle_fixedOffset_); }
Dot OriginOf(RAMReference self) {
  Dot origin{};
  Send(self, operation_Origin, Arguments(HostWord(&origin)));
  return origin;
}

// The two names as texts of their own, measured in the names' style.
struct StateNames {
  // Both lines are texts made for this object, which destroys them at the end of its scope; don't
  // keep a reference to them beyond it.
  RAMReference line[2] = {nilObject, nilObject};
  int32_t width[2] = {0, 0};
  int32_t ascent = 0, descent = 0;

  explicit StateNames(RAMReference self) {
    const RAMReference names = Names(self), style = Style(self);
    // Without a style nothing can be measured, so the lines stay nil and the sizes 0. With a style
    // but no names, the widths are 0 while Height still gives a full line.
    if (!Exists(style)) return;
    Send(style, operation_LineMetrics, Arguments(HostWord(&ascent), HostWord(&descent), 0u));
    if (!Exists(names)) return;
    for (uint32_t i = 0; i < 2; ++i) {
      // Text sections count from 1 and the arrays from 0, so line[0] is section 1, the first
      // state's name.
      line[i] = CopyTextSection(names, i + 1, kLineSeparator);
      width[i] = TextWidthInStyle(line[i], style);
    }
  }
  ~StateNames() {
    for (RAMReference text : line)
      if (Exists(text)) Object_Destroy(text);
  }
  // A copy would hold the same two texts, and both destructors would destroy them.
  StateNames(const StateNames&) = delete;
  StateNames& operator=(const StateNames&) = delete;
  int32_t Height() const { return ascent + descent; }
};

void Enclose(Box& all, const Box& box) {
  all.left = std::min(all.left, box.left);
  all.top = std::min(all.top, box.top);
  all.right = std::max(all.right, box.right);
  all.bottom = std::max(all.bottom, box.bottom);
}

// A name painted from its left edge on the baseline.
void PaintName(RAMReference text, int32_t width, int32_t left, int32_t baseline, const StateNames& names,
               RAMReference style) {
  // A missing or empty name paints nothing; the other name is still drawn.
  if (!Exists(text) || width <= 0) return;
  // With baseline 100, ascent 9 and descent 3 the box runs from 91 to 103.
  const Box box{left, baseline - names.ascent, left + width, baseline + names.descent};
  PaintTextInBox(text, &box, style, kLeftAlignment);
}

void Draw(RAMReference self) {
  // The inherited drawing comes first so that the names lie on top of it, and it happens even when
  // there are no names to add.
  InheritedObjectMethod(kNamedStateSwitchClass, self.Value(), operation_Draw, Arguments());
  const RAMReference style = Style(self);
  if (!Exists(style) || !Exists(Names(self))) return;
  const StateNames names(self);
  const Dot o = OriginOf(self);
  Dot s{};
  Send(self, operation_ContentSize, Arguments(HostWord(&s)));
  if (NamedStateSwitch_VerticalStateLabels(self)) {
    // The first state's name goes at the bottom and the second's at the top, both centred on the
    // origin. With origin 100, content height 80, ascent 9 and descent 3, the baselines are 137
    // and 69, so the lines end exactly at the content's edges, 140 and 60.
    PaintName(names.line[0], names.width[0], o.h - (names.width[0] >> 1), o.v + (s.v >> 1) - names.descent, names,
              style);
    PaintName(names.line[1], names.width[1], o.h - (names.width[1] >> 1), o.v - (s.v >> 1) + names.ascent, names,
              style);
    return;
  }
  // The distance from the origin to the inner edge of either name, chosen so that the wider one
  // just reaches the content's edge. With a width of 200 and names of 30 and 50 it is 50: the
  // first name spans -80 to -50 and the second 50 to 100, both equally far from the image.
  const int32_t m = (s.h >> 1) - std::max(names.width[0], names.width[1]);
  // Centres the line on the origin: ascent 9 and descent 3 put the baseline 3 below it, and the
  // text reaches from 6 above to 6 below.
  const int32_t baseline = o.v + ((names.ascent - names.descent) >> 1);
  PaintName(names.line[0], names.width[0], o.h - m - names.width[0], baseline, names, style);
  PaintName(names.line[1], names.width[1], o.h + m, baseline, names, style);
}

bool CanAcceptCoupon(RAMReference self, const ArgumentWords& a) {
  // What the inherited method accepts stays accepted; text and text-style coupons are added to
  // that, never taken away.
  if (InheritedObjectMethod(kNamedStateSwitchClass, self.Value(), operation_CanAcceptCoupon, a) & 0xFF) return true;
  const RAMReference coupon{uint32_t(a.words[0])};
  return Exists(coupon) && (Object_Implements(coupon, kTextCouponClass) || Object_Implements(coupon, kTextStyleCouponClass));
}

}  // namespace

// Draw, AdjustSize and ApplyText all ask this, so that painting, sizing and dropping agree on
// which side a name is. Locations outside the two ranges put the names left and right.
bool NamedStateSwitch_VerticalStateLabels(RAMReference self) {
  const uint32_t location = uint32_t(Send(self, operation_LabelLoc));
  return (location >= 4 && location <= 6) || (location >= 10 && location <= 12);
}

void NamedStateSwitch_AdjustSize(RAMReference self) {
  const RAMReference image = ReadReferenceField(self, _Control_image_fixedOffset_);
  // Without an image there is nothing to lay the names around, and the content size stays as it
  // was.
  if (!Exists(image)) return;
  const StateNames names(self);
  const int32_t h = names.Height();
  const Dot zero{};
  Box picture{};
  // Measured with the image at point zero, so the coordinates from here on are distances from the
  // switch's origin.
  Image_ImageBoundsBoxRotated(image, &zero, ReadWordField(self, _Control_controlFlags_fixedOffset_) & kControlOrientationMask,
                              &picture);
  Box all = picture;
  const int32_t w1 = names.width[0], w2 = names.width[1];
  if (NamedStateSwitch_VerticalStateLabels(self)) {
    const int32_t top = picture.top - kStateNameEndGap, below = picture.bottom + kStateNameEndGap;
    // Subtracting the half from the width, not halving twice, keeps an odd width whole: 5 gives -2
    // to 3.
    Enclose(all, {-(w2 >> 1), top - h, w2 - (w2 >> 1), top});
    Enclose(all, {-(w1 >> 1), below, w1 - (w1 >> 1), below + h});
  } else {
    const int32_t left = picture.left - kStateNameSideGap, right = picture.right + kStateNameSideGap;
    Enclose(all, {left - w1, -(h >> 1), left, h >> 1});
    Enclose(all, {right, -(h >> 1), right + w2, h >> 1});
  }
  // The content is centred on the origin, so the farther side counts twice. Take an image from -20
  // to 20, a gap of 4 and names of 30 and 50: the sides reach -54 and 74, and the width is 148.
  // Draw then finds 74 - 50 = 24, the image's edge plus the gap.
  Dot size{2 * std::max(-all.left, all.right), 2 * std::max(-all.top, all.bottom)};
  Send(self, operation_SetContentSize, Arguments(HostWord(&size)));
}

void NamedStateSwitch_ApplyText(RAMReference self, RAMReference text, const Dot& point) {
  Box content{};
  Send(self, operation_ContentBox, Arguments(HostWord(&content)));
  const RAMReference names = Names(self);
  // The left and top edges belong to the box, the right and bottom ones don't.
  const bool inside = point.h >= content.left && point.h < content.right && point.v >= content.top &&
                      point.v < content.bottom;
  if (!inside || !Exists(names) || !Exists(text)) {
    // A switch with no names text takes the word as its label.
    Dot at = point;
    InheritedObjectMethod(kNamedStateSwitchClass, self.Value(), operation_ApplyText,
                          Arguments(text.Value(), HostWord(&at)));
    return;
  }
  const Dot o = OriginOf(self);
  // The halves match where Draw puts the names: the first is below the origin or to its left. A
  // drop exactly on the dividing line goes to the second name.
  const bool first = NamedStateSwitch_VerticalStateLabels(self) ? point.v > o.v : point.h < o.h;
  ReplaceLine(names, first ? 1 : 2, text);
  // The new name may be wider or narrower than the old, so the switch is measured again.
  Send(self, operation_AdjustSize);
}

namespace {

using namespace graphics_routines;
using control_kinds_code_words::NamedStateSwitchCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_SetLabelLoc.Value(), NamedStateSwitchCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited method must store the location first, because AdjustSize asks for it to
       // choose the layout.
       InheritedObjectMethod(kNamedStateSwitchClass, s, operation_SetLabelLoc, a);
       Send(Ref(s), operation_AdjustSize);
       return 0;
     }},
    {operation_CanAcceptCoupon.Value(), NamedStateSwitchCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return CanAcceptCoupon(Ref(s), a) ? 1 : 0; }},
    {operation_Draw.Value(), NamedStateSwitchCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Draw(Ref(s));
       return 0;
     }},
    {operation_AdjustSize.Value(), NamedStateSwitchCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       NamedStateSwitch_AdjustSize(Ref(s));
       return 0;
     }},
    {operation_ApplyText.Value(), NamedStateSwitchCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       NamedStateSwitch_ApplyText(Ref(s), Ref(a.words[0]), *P<const Dot>(a.words[1]));
       return 0;
     }},
    {operation_TextStyle.Value(), NamedStateSwitchCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The label's style is the inherited method's business; every other part gets the style
       // shared by both state names, which may be nil.
       if (I(a.words[0]) == kLabelPart) return InheritedObjectMethod(kNamedStateSwitchClass, s, operation_TextStyle, a);
       return Style(Ref(s)).Value();
     }},
    {operation_SetTextStyle.Value(), NamedStateSwitchCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The part is the second argument here, as the style comes first; in TextStyle above it is
       // the first.
       if (I(a.words[1]) == kLabelPart) return InheritedObjectMethod(kNamedStateSwitchClass, s, operation_SetTextStyle, a);
       // The names are measured again only when Control_ReplaceShared answers true.
       if (Control_ReplaceShared(Ref(s), _NamedStateSwitch_stateStyle_fixedOffset_, Ref(a.words[0])))
         Send(Ref(s), operation_AdjustSize);
       return 0;
     }},
};

// An intrinsic rather than a method: it is registered like the operations but stays out of
// kMethods, and the view comes in the first word.
constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_VerticalStateLabels.Value(), NamedStateSwitchCode(7),
     [](ArgumentWord view, A, uint32_t) -> ArgumentWord {
       return NamedStateSwitch_VerticalStateLabels(Ref(view)) ? 1 : 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"NamedStateSwitch_SetLabelLoc", NamedStateSwitchCode(0)},
    {"NamedStateSwitch_CanAcceptCoupon", NamedStateSwitchCode(1)},
    {"NamedStateSwitch_Draw", NamedStateSwitchCode(2)},
    {"NamedStateSwitch_AdjustSize", NamedStateSwitchCode(3)},
    {"NamedStateSwitch_ApplyText", NamedStateSwitchCode(4)},
    {"NamedStateSwitch_TextStyle", NamedStateSwitchCode(5)},
    {"NamedStateSwitch_SetTextStyle", NamedStateSwitchCode(6)},
    {"NamedStateSwitch_VerticalStateLabels", NamedStateSwitchCode(7)},
};

}  // namespace

std::span<const SystemMethod> NamedStateSwitchOperations() { return kMethods; }
std::span<const GraphicsRoutine> NamedStateSwitchIntrinsics() { return kIntrinsics; }

// Operations and intrinsics are registered separately, and kRoutineNames covers both, so a new
// routine needs an entry in its table and one among the names.
void EnterNamedStateSwitchRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
