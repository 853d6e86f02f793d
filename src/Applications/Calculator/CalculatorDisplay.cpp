/*
 * Lays out, fills and draws a number display built from a mantissa view, an exponent view and an
 * optional memory light. New exponent text leads to a new layout, which gives the mantissa the
 * room that is left and stores how many zeros fit there; new mantissa text only dirties the
 * content. Both text views are made visible just while they are drawn. A press can also turn the
 * shown number into a text coupon. The table at the end ties these functions to their operations
 * and code words.
 */
#include "Applications/Calculator/CalculatorDisplay.h"

#include <string>

#include "Applications/Calculator/CalculatorAsking.h"
#include "Applications/Calculator/CalculatorCodeWords.h"
#include "BuildingBlocks/Text/HasTextMeasuring.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "ViewSystem/TextEditing/TextCoupon.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/ViewFramework/BackgroundWithBorder.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "CalculatorDisplay.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kCalculatorDisplayClass == CalculatorDisplay_);

namespace {

using namespace calculator_asking;

RAMReference Field(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
RAMReference MantissaView(RAMReference self) { return Field(self, _CalculatorDisplay_mantissa_fixedOffset_); }
RAMReference ExponentView(RAMReference self) { return Field(self, _CalculatorDisplay_exponent_fixedOffset_); }
RAMReference StyleOf(RAMReference view) { return TextField_TextStyleOfPart(view, kTextPart); }

// Replaces the characters of the view's text by those of the text (none
// for nil).
void ReplaceViewText(RAMReference view, RAMReference text) {
  if (!Exists(view)) return;
  // The characters are copied into a local string first, so the pointer passed on stays valid
  // throughout the replacement.
  const std::u16string characters = CharactersOf(text);
  ReplaceTextWithCharacters(view, characters.data(), uint32_t(characters.size()));
}

int32_t TextWidth(RAMReference text, RAMReference style) {
  const TextRange all{0, HasText_TextLength(text)};
  return TextToTotalWidth(text, &all, style);
}

// The view made visible for its drawing alone, with dirtying suspended.
void DrawDisplaySubfield(RAMReference view) {
  // Leaving here, before dirtying is suspended, keeps the suspend and resume calls paired.
  if (!Exists(view)) return;
  IntrinsicIfEntered(system_services::kDontDirtyIntrinsic);
  Send(view, operation_SetVisible, Arguments(1u));
  Send(view, operation_DrawWithLabel, Arguments(0u, 0u, 0u));
  Send(view, operation_SetVisible, Arguments(0u));
  IntrinsicIfEntered(system_services::kDoDirtyIntrinsic);
}

// Only the low byte of the answer counts as the truth value. Without a system object the answer is
// no.
bool AuthoringMode() { return Exists(iSystem) && (Send(iSystem, operation_AuthoringMode) & 0xFF) != 0; }

}  // namespace

// The division rounds down: a box 100 wide with a zero 12 wide gives 8. A zero without width gives
// 0 instead of a division by zero.
int32_t MaxZeroCharsInBox(RAMReference style, const Box& box) {
  const RAMReference zero = NewTextOfCharacters(u"0");
  const int32_t width = TextWidth(zero, style);
  return width <= 0 ? 0 : (box.right - box.left) / width;
}

// Works from right to left, since the mantissa ends where the exponent begins. With the exponent's
// right edge at 200, its text 20 wide and exponentSpace 4, its left edge becomes 176. A light
// ending at 30 and mantissaSpace 6 put the mantissa at 36 to 176, so zeros 12 wide give 11 digits.
void CalculatorDisplay_AdjustSize(RAMReference self) {
  const RAMReference exponent = ExponentView(self), mantissa = MantissaView(self);
  int32_t exponentLeft = 0;
  if (Exists(exponent) && HasText_TextLength(exponent) > 0) {
    Box box = ContentBoxOf(exponent);
    box.left = box.right - TextWidth(exponent, StyleOf(exponent)) -
               int32_t(ReadWordField(self, _CalculatorDisplay_exponentSpace_fixedOffset_));
    SetContentBoxOf(exponent, box);
    exponentLeft = box.left;
  } else {
    // With no exponent text the mantissa reaches to the display's right edge, and the exponent's
    // box stays as it was.
    exponentLeft = ContentBoxOf(self).right;
  }
  if (!Exists(mantissa)) return;
  const RAMReference light = Field(self, _CalculatorDisplay_memoryLight_fixedOffset_);
  Box box = ContentBoxOf(mantissa);
  // The light's room is kept whenever the light exists, visible or not, so switching it does not
  // shift the mantissa.
  box.left = (Exists(light) ? ContentBoxOf(light).right : ContentBoxOf(self).left) +
             int32_t(ReadWordField(self, _CalculatorDisplay_mantissaSpace_fixedOffset_));
  box.right = exponentLeft;
  SetContentBoxOf(mantissa, box);
  WriteWordField(self, _CalculatorDisplay_mantissaDigits_fixedOffset_,
                 uint32_t(MaxZeroCharsInBox(StyleOf(mantissa), box)));
}

void CalculatorDisplay_SetMantissa(RAMReference self, RAMReference text) {
  ReplaceViewText(MantissaView(self), text);
  Send(self, operation_DirtyContent);
}

// The text must be replaced before AdjustSize is sent, because the layout measures what the
// exponent view holds at that moment.
void CalculatorDisplay_SetExponent(RAMReference self, RAMReference text) {
  ReplaceViewText(ExponentView(self), text);
  Send(self, operation_AdjustSize);
  Send(self, operation_DirtyContent);
}

void CalculatorDisplay_ShowMemoryLight(RAMReference self, bool on) {
  const RAMReference light = Field(self, _CalculatorDisplay_memoryLight_fixedOffset_);
  if (Exists(light)) Send(light, operation_SetVisible, Arguments(on ? 1u : 0u));
}

void CalculatorDisplay_Draw(RAMReference self) {
  // The background goes first; drawn later it would cover the digits.
  BackgroundWithBorder_DrawBackground(self);
  DrawDisplaySubfield(ExponentView(self));
  DrawDisplaySubfield(MantissaView(self));
}

RAMReference CalculatorDisplay_Press(RAMReference self, RAMReference touch) {
  if (!Exists(touch)) return self;
  // Authoring mode is asked for only when the option key was not down at the start of the touch.
  // An ordinary press ends here without effect.
  if ((Send(touch, operation_StartOptionKey) & 0xFF) == 0 && !AuthoringMode()) return self;
  PlaySound(iConfirmSound);
  // Dirtying stays suspended while the coupon is filled, sized and placed, and resumes before it
  // is made visible.
  IntrinsicIfEntered(system_services::kDontDirtyIntrinsic);
  const RAMReference coupon = NewTextCouponNear(iScreen);
  std::u16string number = CharactersOf(MantissaView(self));
  const RAMReference exponent = ExponentView(self);
  // Mantissa 1.5 with exponent 12 becomes 1.5E12; an empty exponent adds no E.
  if (Exists(exponent) && HasText_TextLength(exponent) > 0) number += u"E" + CharactersOf(exponent);
  Send(coupon, operation_GiveObjectToCoupon, Arguments(NewTextOfCharacters(number).Value(), 0u));
  Send(coupon, operation_SwitchContainer, Arguments(iScreen.Value()));
  Send(coupon, operation_AdjustSize);
  Dot start{};
  Send(touch, operation_StartPoint, Arguments(HostWord(&start)));
  Send(coupon, operation_SetOrigin, Arguments(HostWord(&start)));
  IntrinsicIfEntered(system_services::kDoDirtyIntrinsic);
  Send(coupon, operation_SetVisible, Arguments(1u));
  Send(coupon, operation_Touch, Arguments(touch.Value()));
  return self;
}

int32_t CalculatorDisplay_MantissaDigits(RAMReference self) {
  return int32_t(ReadWordField(self, _CalculatorDisplay_mantissaDigits_fixedOffset_));
}

int32_t CalculatorDisplay_MaxDigits(RAMReference self) {
  return int32_t(ReadWordField(self, _CalculatorDisplay_maxDigits_fixedOffset_));
}

namespace {

using namespace native_routine_table;
using calculator_code_words::ContactMethod;

// In slot order.
const ContactMethod kMethods[] = {
    {operation_Draw.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CalculatorDisplay_Draw(Ref(s)), 0; },
     "CalculatorDisplay_Draw"},
    {operation_Press.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CalculatorDisplay_Press(Ref(s), Ref(a.words[0])).Value();
     },
     "CalculatorDisplay_Press"},
    {operation_AdjustSize.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CalculatorDisplay_AdjustSize(Ref(s)), 0; },
     "CalculatorDisplay_AdjustSize"},
    {operation_SetMantissa.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CalculatorDisplay_SetMantissa(Ref(s), Ref(a.words[0])), 0;
     },
     "CalculatorDisplay_SetMantissa"},
    {operation_SetExponent.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CalculatorDisplay_SetExponent(Ref(s), Ref(a.words[0])), 0;
     },
     "CalculatorDisplay_SetExponent"},
    {operation_ShowMemoryLight.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CalculatorDisplay_ShowMemoryLight(Ref(s), (W(a.words[0]) & 0xFF) != 0), 0;
     },
     "CalculatorDisplay_ShowMemoryLight"},
    {operation_MantissaDigits.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(CalculatorDisplay_MantissaDigits(Ref(s))); },
     "CalculatorDisplay_MantissaDigits"},
    {operation_SetMantissaDigits.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A count set this way lasts until the next AdjustSize with a mantissa view, which writes
       // the same field.
       return WriteWordField(Ref(s), _CalculatorDisplay_mantissaDigits_fixedOffset_, W(a.words[0])), 0;
     },
     "CalculatorDisplay_SetMantissaDigits"},
    {operation_MaxDigits.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(CalculatorDisplay_MaxDigits(Ref(s))); },
     "CalculatorDisplay_MaxDigits"},
};

}  // namespace

std::span<const SystemMethod> CalculatorDisplayOperations() {
  // Static storage keeps the returned span valid after the call.
  static constexpr auto entries =
      calculator_code_words::MethodEntries(kMethods, calculator_code_words::kCalculatorDisplayFirst);
  return entries;
}

void InstallCalculatorDisplayRoutines() {
  // Must use the same table and first code word as CalculatorDisplayOperations, so that operations
  // and routines agree on their code words.
  calculator_code_words::InstallMethods(kMethods, calculator_code_words::kCalculatorDisplayFirst);
}
