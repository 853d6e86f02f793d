/*
 * Hands comparing, matching, searching and normalising of texts over to two locale objects held in
 * system globals, and answers with fixed fallbacks while a global is nil. The functions test the
 * global through Bound, dispatch to the object and narrow its answer word to the bits that count.
 * They are also offered as intrinsics: kRoutines holds the adapters and kIntrinsics their code
 * words, paired by position, and the install routine ties the two together.
 */
#include "BuildingBlocks/Text/HasTextComparison.h"

#include "BuildingBlocks/Text/Character.h"
#include "BuildingBlocks/Text/TextCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultSearchCriteria;

namespace {

// The delegates' operations (the sort orders' numbers).
constexpr OperationNumber kIsTextSimilarBySortOrder{0x1f30};
constexpr OperationNumber kCompareTextBySortOrder{0x1f31};
constexpr OperationNumber kMakeComparableBySortOrder{0x1f33};
constexpr OperationNumber kFindTextBySearchCriteria{0x1f36};

// The first code word after HasText's own routines.
constexpr uint32_t kFirstSlot = 60;

// Outside the simulator build a nil delegate is passed over silently, so a caller must supply its
// own fallback answer when this is false. The name serves only the warning.
bool Bound(RAMReference delegate, const char* name) {
  if (!delegate.IsNil()) return true;
  if constexpr (kSimulatorBuild) {
    NoteDebugMessageLocation(__FILE__, __LINE__);
    DebugWarning(
        "%s is nilObject. Probably no locale package installed yet. The system locale package must be the first "
        "to install.",
        name);
  }
  return false;
}

}  // namespace

int32_t HasText_CompareTextCharacters(RAMReference a, RAMReference b) {
  // Decided before the delegate is looked at, so a text equals itself even while no sort order is
  // bound.
  if (a == b) return 0;
  if (!Bound(iDefaultSortOrder, "iDefaultSortOrder")) return 1;
  // Only the low 16 bits of the answer count, read as signed: 0xFFFF becomes -1, and 5 is then
  // reduced to 1.
  auto result = int16_t(uint16_t(ObjectMethod(iDefaultSortOrder.Value(), kCompareTextBySortOrder,
                                              Arguments(a.Value(), b.Value()))));
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool HasText_IsTextSimilar(RAMReference a, RAMReference b) {
  if (a == b) return true;
  if (!Bound(iDefaultSortOrder, "iDefaultSortOrder")) return false;
  // The truth value is in the low byte; without the mask, stray higher bits could turn a no into a
  // yes.
  return (ObjectMethod(iDefaultSortOrder.Value(), kIsTextSimilarBySortOrder, Arguments(a.Value(), b.Value())) & 0xFF) !=
         0;
}

bool HasText_FindText(RAMReference text, RAMReference pattern, const TextRange* range, uint32_t searchMask,
                      TextRange* found) {
  // Tested before the delegate, so an empty text or pattern neither reaches it nor logs a warning.
  // On both early exits found keeps what the caller had in it.
  if (HasText_TextLength(text) == 0 || HasText_TextLength(pattern) == 0) return false;
  if (!Bound(iDefaultSearchCriteria, "iDefaultSearchCriteria")) return false;
  return (ObjectMethod(iDefaultSearchCriteria.Value(), kFindTextBySearchCriteria,
                       Arguments(text.Value(), pattern.Value(), range, searchMask, found)) &
          0xFF) != 0;
}

bool HasText_ContainsText(RAMReference text, RAMReference pattern) {
  // The criteria object receives null for both the range and the result, so it has to cope with
  // either being absent.
  return HasText_FindText(text, pattern, nullptr, 0x0F000FFF, nullptr);
}

RAMReference HasText_MakeComparable(RAMReference text) {
  // The result is trimmed in place below, so the sort order must answer with a text that may be
  // changed; the fallback makes a copy for the same reason.
  RAMReference comparable =
      Bound(iDefaultSortOrder, "iDefaultSortOrder")
          ? RAMReference(uint32_t(ObjectMethod(iDefaultSortOrder.Value(), kMakeComparableBySortOrder, Arguments(text.Value()))))
          : CopyText(text);
  if (comparable.IsNil()) return comparable;
  uint32_t length = HasText_TextLength(comparable), end = length;
  while (end > 0 && CharacterIsWhitespace(CharacterAfter(comparable, end - 1))) --end;
  // For " ab " end has stopped at 3, so {3, 1} goes; start then stops at 1 and {0, 1} goes,
  // leaving "ab". Cutting the tail first leaves the positions below end valid for the second scan.
  TextRange trailing{end, length - end};
  if (trailing.length != 0) DeleteTextRange(comparable, &trailing);
  // If the text was all white space, end is 0 by now: this scan does not run, and the emptied
  // text, not nil, is the answer.
  uint32_t start = 0;
  while (start < end && CharacterIsWhitespace(CharacterAfter(comparable, start))) ++start;
  TextRange leading{0, start};
  if (start != 0) DeleteTextRange(comparable, &leading);
  return comparable;
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

// The position in this table is the offset from kFirstSlot, so it must match the offsets written
// out in kIntrinsics; moving one entry alone would bind a number to the wrong routine.
const NativeRoutine kRoutines[] = {
    [](ArgumentWord text, A a, uint32_t) -> ArgumentWord { return HasText_ContainsText(Ref(text), Ref(a.words[0])); },
    [](ArgumentWord a, A b, uint32_t) -> ArgumentWord { return HasText_IsTextSimilar(Ref(a), Ref(b.words[0])); },
    [](ArgumentWord text, A a, uint32_t) -> ArgumentWord {
      return HasText_FindText(Ref(text), Ref(a.words[0]), HostPointer<const TextRange*>(a.words[1]), W(a.words[2]),
                              HostPointer<TextRange*>(a.words[3]));
    },
    [](ArgumentWord a, A b, uint32_t) -> ArgumentWord {
      // Goes through uint32_t so that -1 leaves as 0xFFFFFFFF and is not sign-extended if the
      // argument word is wider.
      return ArgumentWord(uint32_t(HasText_CompareTextCharacters(Ref(a), Ref(b.words[0]))));
    },
    [](ArgumentWord text, A, uint32_t) -> ArgumentWord { return HasText_MakeComparable(Ref(text)).Value(); },
};

const HasTextIntrinsic kIntrinsics[] = {
    {kContainsTextIntrinsic.Value(), text_code_words::HasTextCode(kFirstSlot + 0)},
    {kIsTextSimilarIntrinsic.Value(), text_code_words::HasTextCode(kFirstSlot + 1)},
    {kFindTextIntrinsic.Value(), text_code_words::HasTextCode(kFirstSlot + 2)},
    {kCompareTextCharactersIntrinsic.Value(), text_code_words::HasTextCode(kFirstSlot + 3)},
    {kMakeComparableIntrinsic.Value(), text_code_words::HasTextCode(kFirstSlot + 4)},
};

}  // namespace

std::span<const HasTextIntrinsic> HasTextComparisonIntrinsics() { return kIntrinsics; }

void InstallHasTextComparisonRoutines() {
  for (uint32_t i = 0; i < std::size(kRoutines); ++i)
    NativeCodeTable::RegisterSystemRoutine(text_code_words::HasTextCode(kFirstSlot + i), kRoutines[i]);
}
