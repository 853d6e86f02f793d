/*
 * Draws one labelled figure of the memory window and keeps it up to date while the item idles. An
 * idle pass asks the window, with the time in lastUpdate, whether the figures have changed; if so
 * the content is dirtied and the new change time is stored. Drawing then builds the line afresh
 * from the label and DisplayValue, which a class of item supplies for its own figure. The kilobyte
 * item changes only how numerals are written. Two method tables at the end connect these functions
 * to the object system.
 */
#include "Testing/MemoryWindow/MemoryWindowDisplayItem.h"

#include "Input/TouchInput.h"
#include "Testing/MemoryWindow/MemoryWindow.h"
#include "Testing/MemoryWindow/MemoryWindowBoxes.h"
#include "Testing/MemoryWindow/MemoryWindowCodeWords.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "ViewSystem/Controls/StickyNote.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/TextEditing/TextStyleCoupon.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"

using namespace memory_window_code_words;

namespace {
constexpr uint32_t kDisplayText = _MemoryWindowDisplayItem_displayText_fixedOffset_;
constexpr uint32_t kLastUpdate = _MemoryWindowDisplayItem_lastUpdate_fixedOffset_;
// The text style part the item's text is kept under.
constexpr int32_t kItemStylePart = -2;

std::u16string CharactersOf(RAMReference text) { return Exists(text) ? TextCharacters(text) : std::u16string(); }

// The value as the class's DisplayValue gives it, as characters.
std::u16string ValueText(RAMReference self) {
  // The text is destroyed once its characters are copied, so a DisplayValue method must return a
  // text made for this call and not one that it keeps in a field.
  const RAMReference value = Ask(self, operation_DisplayValue);
  std::u16string characters = CharactersOf(value);
  if (Exists(value)) Object_Destroy(value);
  return characters;
}

}  // namespace

uint32_t MemoryWindowDisplayItem_HeapToDisplay(RAMReference) { return MemoryWindow_CurrentActiveHeap(iMemoryWindow); }

// Serves both kinds of item. The class test comes before the flag is read, because only the
// kilobyte item has that field. In kilobyte mode 1000 is still written as a plain numeral and 1001
// is the first value written in kilobytes. Without default formatter settings a null pointer is
// passed on, and a numeral that can't be made becomes an empty text.
std::u16string MemoryWindowDisplayItem_NumeralText(RAMReference self, uint32_t value) {
  const std::optional<NumberFormatterSettings> formatter = DefaultNumberFormatterSettings();
  const NumberFormatterSettings* f = formatter ? &*formatter : nullptr;
  const bool kilobytes = Object_Implements(self, kMemoryKByteWindowDisplayItemClass) &&
                         MemoryKByteWindowDisplayItem_FormatUsingKBytes(self) && value > kKByteThreshold;
  return (kilobytes ? math::NumeralInKBytes(f, value) : math::Numeral(f, value)).value_or(u"");
}

std::u16string MemoryWindowDisplayItem_ShownText(RAMReference self) {
  std::u16string shown = CharactersOf(Ask(self, operation_DisplayText));
  // Without a heap DisplayValue is not sent at all, so its methods need not handle heap 0 on this
  // path. The label is the item's own field and, unlike the value, is not destroyed.
  if (Send(self, operation_HeapToDisplay) == 0) return shown + CharactersOf(iNotAvailable);
  return shown + ValueText(self);
}

void MemoryWindowDisplayItem_ForceUpdateIfNeeded(RAMReference self) {
  // The heap is asked for once and used for both the question and the stored time, so the two
  // concern the same heap. Storing the cache's change time, not the present time, lets the next
  // pass compare like with like; without it the item would go on being judged by its old time and
  // be redrawn again.
  const uint32_t heap = Send(self, operation_HeapToDisplay);
  if (!Yes(Send(iMemoryWindow, operation_UpdatingNeeded, heap, ReadWordField(self, kLastUpdate)))) return;
  Send(self, operation_DirtyContent);
  WriteWordField(self, kLastUpdate, Send(iMemoryWindow, operation_LastCacheChange, heap));
}

void MemoryWindowDisplayItem_Draw(RAMReference self) {
  // This text exists only for the one drawing and must be destroyed after PaintTextInBox has used
  // it, or each redraw would leave another text behind.
  const RAMReference text = NewTextOfCharacters(MemoryWindowDisplayItem_ShownText(self));
  Box box{};
  Send(self, operation_ContentBox, HostWord(&box));
  box.left += kDisplayItemInset;
  box.top += kDisplayItemInset;
  box.right -= kDisplayItemInset;
  box.bottom -= kDisplayItemInset;
  // The style is looked up under the same part number that SetTextStyle stores it under; iSign8
  // stands in until a style has been set.
  RAMReference style = Ask(self, operation_TextStyle, uint32_t(kItemStylePart));
  if (!Exists(style)) style = iSign8;
  PaintTextInBox(text, &box, style, kLeftAlignment);
  Object_Destroy(text);
}

uint32_t MemoryWindowDisplayItem_Idle(RAMReference self) {
  // With no heap there are no figures to follow, so the inherited wait is returned as it is.
  // Otherwise the wait is held to the item's own limit, so that changes made elsewhere show up
  // even if the inherited method would wait longer.
  if (Send(self, operation_HeapToDisplay) == 0)
    return uint32_t(InheritedObjectMethod(kMemoryWindowDisplayItemClass, self.Value(), operation_Idle, kNoArguments));
  MemoryWindowDisplayItem_ForceUpdateIfNeeded(self);
  const uint32_t inherited =
      uint32_t(InheritedObjectMethod(kMemoryWindowDisplayItemClass, self.Value(), operation_Idle, kNoArguments));
  return SoonerIdle(inherited, kDisplayItemIdleMilliseconds);
}

bool MemoryKByteWindowDisplayItem_FormatUsingKBytes(RAMReference self) {
  return ReadBitField(self, TAVEL_BIT_FIELD(_MemoryKByteWindowDisplayItem_formatUsingKBytes_fixedOffset_)) != 0;
}

void MemoryKByteWindowDisplayItem_SetFormatUsingKBytes(RAMReference self, bool flag) {
  // The content is dirtied even when the flag keeps its value, since the old value is not
  // compared.
  Send(self, operation_DirtyContent);
  WriteBitField(self, TAVEL_BIT_FIELD(_MemoryKByteWindowDisplayItem_formatUsingKBytes_fixedOffset_), flag ? 1 : 0);
}

namespace {

using namespace native_routine_table;

RAMReference NewText(const std::u16string& characters) { return NewTextOfCharacters(characters); }

// The same table and first code word must go to MethodEntries here and to InstallMethods below, so
// that the entries and the installed routines agree. The table must also fit within the code words
// reserved for it, 50420 to 50434, as the kilobyte item's range follows directly.
const NamedMethod kMethods[] = {
    {operation_DisplayText.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), kDisplayText).Value(); },
     "MemoryWindowDisplayItem_DisplayText"},
    {operation_HeapToDisplay.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MemoryWindowDisplayItem_HeapToDisplay(Ref(s)); },
     "MemoryWindowDisplayItem_HeapToDisplay"},
    {operation_NumeralInKBytesIfNeeded.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return NewText(MemoryWindowDisplayItem_NumeralText(Ref(s), W(a.words[0]))).Value();
     },
     "MemoryWindowDisplayItem_NumeralInKBytesIfNeeded"},
    {operation_ForceUpdateIfNeeded.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MemoryWindowDisplayItem_ForceUpdateIfNeeded(Ref(s));
       return 0;
     },
     "MemoryWindowDisplayItem_ForceUpdateIfNeeded"},
    {operation_Draw.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MemoryWindowDisplayItem_Draw(Ref(s));
       return 0;
     },
     "MemoryWindowDisplayItem_Draw"},
    {operation_Idle.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MemoryWindowDisplayItem_Idle(Ref(s)); },
     "MemoryWindowDisplayItem_Idle"},
    // Dragging an item of the scrolling column scrolls the column, unless
    // the move or copy tool is moving the item itself.
    {operation_MovePress.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference superview = Ask(Ref(s), operation_Superview);
       if (!CurrentToolMovesViews() && Object_Implements(superview, ScrollerBox_))
         return ObjectMethod(superview.Value(), operation_MovePress, a);
       return InheritedObjectMethod(kMemoryWindowDisplayItemClass, s, operation_MovePress, a);
     },
     "MemoryWindowDisplayItem_MovePress"},
    {operation_CanAcceptCoupon.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Coupons for text styles are taken here whatever the inherited method would say; it
       // decides on everything else.
       if (Object_Implements(Ref(a.words[0]), kTextStyleCouponClass)) return 1;
       return InheritedObjectMethod(kMemoryWindowDisplayItemClass, s, operation_CanAcceptCoupon, a);
     },
     "MemoryWindowDisplayItem_CanAcceptCoupon"},
    {operation_SetTextStyle.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The caller's part number is dropped and -2 put in its place, whichever part was named.
       // Draw asks for that part alone, so a style kept under another number would not be seen.
       return InheritedObjectMethod(kMemoryWindowDisplayItemClass, s, operation_SetTextStyle,
                                    Arguments(a.words[0], ArgumentWord(uint32_t(kItemStylePart))));
     },
     "MemoryWindowDisplayItem_SetTextStyle"},
};
constexpr auto kEntries = MethodEntries(kMethods, kDisplayItemFirst);

// The numeral method appears here again for the kilobyte class, but it calls the same function,
// which finds out for itself which kind of item it has.
const NamedMethod kKByteMethods[] = {
    {operation_NumeralInKBytesIfNeeded.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return NewText(MemoryWindowDisplayItem_NumeralText(Ref(s), W(a.words[0]))).Value();
     },
     "MemoryKByteWindowDisplayItem_NumeralInKBytesIfNeeded"},
    {operation_FormatUsingKBytes.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MemoryKByteWindowDisplayItem_FormatUsingKBytes(Ref(s)); },
     "MemoryKByteWindowDisplayItem_FormatUsingKBytes"},
    {operation_SetFormatUsingKBytes.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       MemoryKByteWindowDisplayItem_SetFormatUsingKBytes(Ref(s), Yes(W(a.words[0])));
       return 0;
     },
     "MemoryKByteWindowDisplayItem_SetFormatUsingKBytes"},
};
constexpr auto kKByteEntries = MethodEntries(kKByteMethods, kKByteDisplayItemFirst);

}  // namespace

std::span<const SystemMethod> MemoryWindowDisplayItemOperations() { return kEntries; }
std::span<const SystemMethod> MemoryKByteWindowDisplayItemOperations() { return kKByteEntries; }
void InstallMemoryWindowDisplayItemRoutines() {
  // Each class has its own table and its own first code word, so both must be installed.
  InstallMethods(kMethods, kDisplayItemFirst);
  InstallMethods(kKByteMethods, kKByteDisplayItemFirst);
}
