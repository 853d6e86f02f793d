/*
 * Moves text between a text field and coupons in both directions. Going out, the selected range or
 * the whole text is copied, deleted from the field for a cut, and wrapped in a coupon on the
 * screen that hops away or is handed to the pen. Coming in, TextField_Swallow sorts a dropped
 * coupon into restyling, text insertion or the view's inherited handling. The field's selection is
 * the shared state: it names the text that leaves, and a text drop first moves it to the dot.
 */
#include "ViewSystem/TextEditing/TextFieldCoupons.h"

#include <optional>

#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Text/HasText.h"
#include "Input/AcceptsTyping.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "ViewSystem/TextEditing/FormatterCheckout.h"
#include "ViewSystem/TextEditing/TextCoupon.h"
#include "ViewSystem/TextEditing/TextStyleCoupon.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextFieldKeyboard.h"
#include "ViewSystem/TextEditing/TextFieldCaret.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"
#include "ViewSystem/TextEditing/TextFieldEditing.h"
#include "ViewSystem/TextEditing/TextFieldFitting.h"
#include "ViewSystem/TextEditing/TextFieldLayout.h"
#include "ViewSystem/TextEditing/TextGeometry.h"
#include "ViewSystem/TextEditing/TextStyle.h"

#include "SystemNumbers.h"

namespace {

// The other kinds of coupon a field answers for, and the card.
constexpr ClassNumber kShadowCouponClass{25};
constexpr ClassNumber kColorCouponClass{27};
constexpr OperationNumber kColorValueOperation{0x10e};

// A reference can be non-nil and still have no object behind it, so both are tested, nil first.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
bool Is(RAMReference object, ClassNumber number) { return Exists(object) && Object_Implements(object, number); }
// Keeps the low 32 bits of the answer as a reference, which has a meaning only for operations that
// answer an object; callers of the others drop it.
RAMReference Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return RAMReference(uint32_t(ObjectMethod(object.Value(), operation, arguments)));
}
bool OptionKeyDown() { return (Intrinsic(intrinsic_OptionKey) & 0xFF) != 0; }

uint32_t Flags(RAMReference field) { return TextField_FieldFlags(field); }
// Writes the flags back only when the mask changes them: with flags 0x5, turning 0x4 on gives 0x5
// again and the setter is not called.
void SetFlag(RAMReference field, uint32_t mask, bool on) {
  const uint32_t flags = Flags(field);
  const uint32_t changed = on ? flags | mask : flags & ~mask;
  if (changed != flags) TextField_SetFieldFlags(field, changed);
}

// An insertion point counts as no selection here, so callers that get a range need not test for a
// zero length.
std::optional<TextRange> SelectedRange(RAMReference field) {
  TextRange range{};
  if (!TextField_SelectedRange(field, &range) || range.length == 0) return std::nullopt;
  return range;
}

void DeleteRange(RAMReference field, const TextRange& range) {
  Send(field, operation_ReplaceTextData, Arguments(HostWord(&range), 0u, 0u, nilObject.Value()));
}

// Takes the range's text out of the field (cut) or copies it.
RAMReference TakeText(RAMReference field, const TextRange& range, bool cut) {
  const RAMReference text = Send(field, operation_CopyTextRange, Arguments(HostWord(&range)));
  // The copy has to come first, since after the deletion the range no longer covers the text that
  // was taken.
  if (cut) DeleteRange(field, range);
  return text;
}

// A coupon of the text on the screen, its size taken from the text; the
// text given to it is the coupon's own copy.
RAMReference CouponOnTheScreen(RAMReference text) {
  const RAMReference coupon = NewTextCouponNear(iScreen);
  Send(coupon, operation_GiveObjectToCoupon, Arguments(text.Value(), 0u));
  // The text passed in is used up here, so callers must not touch it after the call.
  if (Exists(text)) Object_Destroy(text);
  Send(coupon, operation_SwitchContainer, Arguments(iScreen.Value()));
  Send(coupon, operation_AdjustSize);
  return coupon;
}

void SetOrigin(RAMReference view, const Dot& origin) { Send(view, operation_SetOrigin, Arguments(HostWord(&origin))); }

// Whether the view's class has a method for the operation (the hops to
// the trash and the tote bag are not there in every system).
bool Answers(RAMReference object, OperationNumber operation) {
  ArgumentWord receiver = object.Value();
  uint32_t cached = 0;
  return ResolveObjectMethod(receiver, operation.Value(), cached) != DispatcherCode::kMethodNotFound;
}
// The coupon hops where it goes; a system without the hop leaves it on
// the screen where it was made.
void Hop(RAMReference coupon, OperationNumber hop) {
  if (Exists(coupon) && Answers(coupon, hop)) Send(coupon, hop);
}

bool OverTheText(RAMReference field, const Dot& dot) {
  // The operation gets a pointer, so it is handed a copy and the caller's dot stays as it was.
  Dot at = dot;
  return int32_t(ObjectMethod(field.Value(), operation_InsidePart, Arguments(HostWord(&at)))) == kTextPart;
}

// The insertion point at the dot: at the caret with the option key, at the
// start of the word otherwise.
void SelectAtDot(RAMReference field, const Dot& dot) {
  const CheckedOutFormatter formatter(field, true);
  if (!formatter) return;
  TextSelection selection{};
  TextFormatter_DotToTextSelection(formatter.Formatter(), OptionKeyDown() ? kDotToCaret : kDotToWordStart, &dot,
                                   &selection);
  TextField_DoSelect(field, formatter.Formatter(), &selection.chars, &selection.lines);
}

// With really false this only answers whether the coupon would be taken and changes nothing. A
// real drop applies the coupon's style, combined with the field's base style when there is one,
// and destroys the coupon.
uint32_t SwallowStyle(RAMReference field, RAMReference coupon, const Dot& dot, bool really) {
  if ((Flags(field) & kFieldRefusesStyleCoupons) != 0) return kNotSwallowed;
  if (!really) return kSwallowed;
  RAMReference style = Send(coupon, operation_CouponObject);
  const RAMReference base = TextField_TextStyle(field);
  RAMReference combined = nilObject;
  // Only a style made here is noted in combined and destroyed below; a coupon's style applied as
  // it is must not be destroyed separately.
  if (Exists(base) && Exists(style)) style = combined = TextStyle_CombineStyles(base, style, kCombineAlignment);
  bool onTheSelection = false;
  {
    // The block ends the checkout before the text is marked, so the cached path is back with the
    // field when restyling changes the layout.
    const CheckedOutSelectionPath path(field, true, nilObject);
    if (Exists(path.Path())) {
      Dot at = dot;
      onTheSelection = (ObjectMethod(path.Path().Value(), kPathBoundsDotOperation, Arguments(HostWord(&at))) & 0xFF) != 0;
    }
  }
  if (onTheSelection)
    Send(field, operation_MarkSelection, Arguments(style.Value()));
  else
    Send(field, operation_MarkTextRange, Arguments(0u, style.Value()));
  if (Exists(combined)) Object_Destroy(combined);
  if (Exists(coupon)) Object_Destroy(coupon);
  IntrinsicIfEntered(intrinsic_RevealActiveSelection);
  return kSwallowed;
}

// Also runs for a drop that is only felt: the field takes the typing and the insertion point
// follows the dot, while the text and the coupon stay untouched until really is set.
uint32_t SwallowText(RAMReference field, RAMReference coupon, const Dot& dot, bool really) {
  SetFlag(field, kFieldSelecting, true);
  try {
    SetCurrentTypingTarget(field);
    SelectAtDot(field, dot);
    if (really) {
      const RAMReference dropped = Send(coupon, operation_CouponObject);
      const TextRange all{0, Exists(dropped) ? HasText_TextLength(dropped) : 0};
      // An empty or absent text gives nil and nothing is inserted, yet the coupon is still
      // destroyed further down.
      const RAMReference text = all.length == 0 ? nilObject : CopyTextRange(dropped, &all, field);
      if (Exists(text)) {
        if (TextField_MaxLines(field) == 1 && (Flags(field) & kFieldFitsStyle) != 0)
          TextField_MakeCouponFit(field, text);
        TextField_ReplaceSelection(field, text);
        Object_Destroy(text);
      }
    }
  } catch (...) {
    SetFlag(field, kFieldSelecting, false);
    throw;
  }
  // The gesture ends with the placing of the insertion point, whether the
  // drop was made or only felt: a flag left set would keep every later
  // activation from opening the keyboard.
  SetFlag(field, kFieldSelecting, false);
  // Not reached after an exception, so a failed insertion does not destroy the coupon.
  if (really) {
    if (Exists(coupon)) Object_Destroy(coupon);
    IntrinsicIfEntered(intrinsic_RevealActiveSelection);
    IntrinsicIfEntered(intrinsic_SetTouchTool);
  }
  return kSwallowed;
}

}  // namespace

RAMReference TextField_CutOrCopyCoupon(RAMReference field, bool cut) {
  const std::optional<TextRange> range = SelectedRange(field);
  if (!range) return nilObject;
  Box box{};
  // The box is measured while the selection still stands, because a cut removes the text it
  // surrounds.
  if (!TextField_SelectedBounds(field, &box)) Send(field, operation_ContentBox, Arguments(HostWord(&box)));
  const RAMReference text = TakeText(field, *range, cut);
  // Cutting "two" out of "one two three" takes start 4, length 3, and leaves spaces at 3 and 4;
  // the one at 4 goes as well. The coupon's text was taken before this and does not include that
  // space.
  if (cut && SpacesMeetAt(field, range->start)) DeleteRange(field, TextRange{range->start, 1});
  const RAMReference coupon = CouponOnTheScreen(text);
  // The shift halves the sum and rounds down, for negative coordinates too: edges 10 and 21 give
  // 15, edges -10 and 5 give -3.
  SetOrigin(coupon, Dot{(box.left + box.right) >> 1, (box.top + box.bottom) >> 1});
  return coupon;
}

void TextField_CopyToToteBag(RAMReference field) {
  const RAMReference coupon = TextField_CutOrCopyCoupon(field, false);
  if (coupon.IsNil()) return;
  SetCurrentTypingTarget(nilObject);
  Hop(coupon, operation_HopToToteBag);
}

void TextField_CutToToteBag(RAMReference field) {
  // Looked up before the cut but used last, so that the card adjusts its size once the text has
  // left the field.
  const RAMReference card = EnclosingCardOf(field);
  const RAMReference coupon = TextField_CutOrCopyCoupon(field, true);
  if (coupon.IsNil()) return;
  SetCurrentTypingTarget(nilObject);
  Hop(coupon, operation_HopToToteBag);
  if (Exists(card)) Send(card, operation_AdjustSize);
}

void TextField_DeleteToTrash(RAMReference field) {
  const std::optional<TextRange> range = SelectedRange(field);
  if (!range) return;
  // Nine characters are deleted on the spot, ten or more travel as a coupon. The coupon call reads
  // the selection again itself, so nothing may change the selection in between.
  if (range->length < kTrashCouponLength)
    DeleteRange(field, *range);
  else
    Hop(TextField_CutOrCopyCoupon(field, true), operation_HopToTrash);
  TextField_CheckKeyboardState(field);
}

void TextField_TearOffTextCoupon(RAMReference field, RAMReference touchInput, bool selectionOnly, bool cut) {
  TextRange range{0, HasText_TextLength(field)};
  if (selectionOnly) {
    const std::optional<TextRange> selected = SelectedRange(field);
    if (!selected) return;
    range = *selected;
  }
  if (range.length == 0) return;
  Dot start{};
  Send(touchInput, operation_StartPoint, Arguments(HostWord(&start)));
  RAMReference coupon;
  // Dirtying is held off while the coupon is built and moved to the pen. It is turned on again on
  // both ways out, since otherwise a failure would leave it off beyond this call.
  Intrinsic(intrinsic_DontDirty);
  try {
    coupon = CouponOnTheScreen(TakeText(field, range, cut));
    SetOrigin(coupon, start);
  } catch (...) {
    Intrinsic(intrinsic_DoDirty);
    throw;
  }
  Intrinsic(intrinsic_DoDirty);
  if (Exists(iConfirmSound)) Send(iConfirmSound, system_services::kPlaySoundOperation);
  Send(coupon, operation_DirtyShow);
  // The touch that began the gesture is passed on to the new coupon, which must already be in
  // place under the pen.
  Send(coupon, operation_Touch, Arguments(touchInput.Value()));
}

// The tests here can only refuse; a coupon that passes them still needs the inherited method's
// consent.
bool TextField_CanAcceptCoupon(RAMReference field, RAMReference coupon, int32_t part) {
  if (part == kTextPart && (Is(coupon, kTextCouponClass) || Is(coupon, kTextStyleCouponClass))) return false;
  if (Is(coupon, kShadowCouponClass) && !Exists(Send(field, operation_Border))) return false;
  if (Is(coupon, kColorCouponClass) && part == kTextPart && !OptionKeyDown()) {
    const RAMReference colour = Send(coupon, operation_CouponObject);
    // A colour whose top byte is zero is refused on the text: 0x00336699 shifts down to 0 and is
    // turned away, while 0x40336699 gives 0x40 and goes on to the inherited test. Holding the
    // option key skips this check.
    if (Exists(colour) && (uint32_t(ObjectMethod(colour.Value(), kColorValueOperation)) >> 24) == 0) return false;
  }
  return (InheritedObjectMethod(kTextFieldClass, field.Value(), operation_CanAcceptCoupon,
                                Arguments(coupon.Value(), uint32_t(part))) &
          0xFF) != 0;
}

// The answer for a style coupon is final: a field that refuses it does not fall back to the view.
// A text coupon that misses the text, or meets a field that is not editable, does go to the
// inherited method.
uint32_t TextField_Swallow(RAMReference field, RAMReference coupon, const Dot& dot, bool really) {
  if (Is(coupon, kTextStyleCouponClass)) return SwallowStyle(field, coupon, dot, really);
  if (Is(coupon, kTextCouponClass) && TextField_Editable(field) && OverTheText(field, dot))
    return SwallowText(field, coupon, dot, really);
  Dot at = dot;
  return uint32_t(InheritedObjectMethod(kTextFieldClass, field.Value(), operation_Swallow,
                                        Arguments(coupon.Value(), HostWord(&at), really ? 1u : 0u))) &
         0xFF;
}

// Ends the typing that a merely felt drop began, once the text coupon leaves the field or is no
// longer over the text. Leaving is settled without a hit test, and the inherited feedback runs
// either way.
void TextField_SwallowFeedback(RAMReference field, RAMReference coupon, const Dot& dot, bool on, bool wasOn) {
  if (Is(coupon, kTextCouponClass) && ((wasOn && !on) || !OverTheText(field, dot))) AcceptsTyping_DoneTyping(field);
  Dot at = dot;
  InheritedObjectMethod(kTextFieldClass, field.Value(), operation_SwallowFeedback,
                        Arguments(coupon.Value(), HostWord(&at), on ? 1u : 0u, wasOn ? 1u : 0u));
}

RAMReference TextField_CopyPress(RAMReference field, RAMReference touchInput) {
  AcceptsTyping_DoneTyping(field);
  return RAMReference(uint32_t(
      InheritedObjectMethod(kTextFieldClass, field.Value(), operation_CopyPress, Arguments(touchInput.Value()))));
}

bool TextField_BalloonDot(RAMReference field, Dot* dot) {
  Box box{};
  if (TextField_SelectedBounds(field, &box)) {
    *dot = Dot{(box.left + box.right) >> 1, (box.top + box.bottom) >> 1};
    return true;
  }
  return (InheritedObjectMethod(kTextFieldClass, field.Value(), operation_BalloonDot, Arguments(HostWord(dot))) &
          0xFF) != 0;
}

namespace {

using native_routine_table::A;
using native_routine_table::Out;
using native_routine_table::Ref;
using text_field_code_words::Routine;
using text_field_code_words::TextFieldCouponsCode;

// Truth lies in the low byte of an argument word: 0x100 reads as false, 0x101 as true.
bool Flag(ArgumentWord word) { return (word & 0xFF) != 0; }

// An entry's position is its slot, so TextField_Swallow at index 5 gets system code 28425.
// Inserting or reordering entries shifts the code words of those after them; new ones belong at
// the end.
const Routine kRoutines[] = {
    {"TextField_CopyToToteBag",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_CopyToToteBag(Ref(s));
       return 0;
     }},
    {"TextField_CutToToteBag",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_CutToToteBag(Ref(s));
       return 0;
     }},
    {"TextField_DeleteToTrash",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_DeleteToTrash(Ref(s));
       return 0;
     }},
    {"TextField_TearOffTextCoupon",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_TearOffTextCoupon(Ref(s), Ref(a.words[0]), Flag(a.words[1]), Flag(a.words[2]));
       return 0;
     }},
    {"TextField_CanAcceptCoupon",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextField_CanAcceptCoupon(Ref(s), Ref(a.words[0]), int32_t(uint32_t(a.words[1]))) ? 1 : 0;
     }},
    {"TextField_Swallow",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextField_Swallow(Ref(s), Ref(a.words[0]), Out<const Dot>(a.words[1]), Flag(a.words[2]));
     }},
    {"TextField_SwallowFeedback",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_SwallowFeedback(Ref(s), Ref(a.words[0]), Out<const Dot>(a.words[1]), Flag(a.words[2]),
                                 Flag(a.words[3]));
       return 0;
     }},
    {"TextField_CopyPress",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextField_CopyPress(Ref(s), Ref(a.words[0])).Value();
     }},
    {"TextField_BalloonDot",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextField_BalloonDot(Ref(s), &Out<Dot>(a.words[0])) ? 1 : 0;
     }},
};

}  // namespace

// Enters the routines of the text coupon and the text style coupon too, so a caller need not
// install those separately.
void InstallTextFieldCouponsRoutines() {
  text_field_code_words::RegisterRoutines(kRoutines, &TextFieldCouponsCode);
  InstallTextCouponRoutines();
  InstallTextStyleCouponRoutines();
}
